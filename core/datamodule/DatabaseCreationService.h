#pragma once
#include "core/databases/DatabaseCreation.h"
#include "core/databases/SqlServerRegistry.h"
#include "core/datamodule/D_GenelForms.h"

class TNkAdConnection;

// The data module's database creation and SQL Server registry: the creator and
// the registry set up at each call from the general component (engine,
// credentials, folders, character set) and the settings store, since the login
// fills those in after the module exists. Firebird databases are created on
// the server the company connection uses. A creation runs on a thread of its
// own while the calling thread keeps serving its events.
class NkDatabaseCreationService : public NkDatabaseCreationLink
{
public:
    // `companyConnection` names the Firebird server; `master` is kept
    // connected to the SQL Server instance's master database between calls.
    NkDatabaseCreationService(const TNkAdConnection &companyConnection, TNkAdConnection &master);

    void VeritabaniOlustur(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                           const QString &arsivParca, const QString &karakterSeti, const QString &collation,
                           const QString &onEk) override;
    bool YarimKalmis(const QString &dosyaAdi, const QString &arsivParca) override;
    void MSSQLMasterBaglan() override;
    bool MSSQLVeritabaniVarMi(const QString &ad) override;
    void MSSQLVeritabaniBagla(const QString &ad, const QString &veriDosyasi) override;
    bool MSSQLDosyaKullaniliyorMu(const QString &klasor) override;
    QList<QPair<QString, QString>> MSSQLVeritabanlariniAyir(const QString &klasor) override;

    // What the creator and the registry are given now.
    NkCreationSettings creationSettings() const;
    NkSqlServerLogin sqlServerLogin() const;

private:
    NkSqlServerRegistry registry() const;
    // "host" or "host/port" of the company connection; the service host
    // setting while it names none.
    QString firebirdHost() const;

    const TNkAdConnection &m_companyConnection;
    TNkAdConnection &m_master;
};
