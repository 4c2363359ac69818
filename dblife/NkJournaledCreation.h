#pragma once
#include "core/datamodule/D_GenelForms.h"
#include "dblife/NkTransferJournal.h"

// The data module's database creation while an engine transfer is pending:
// each database is entered in the transfer's journal before it is made, and
// one already there stops the transfer instead of being taken over.
class NkJournaledCreation : public NkDatabaseCreationLink
{
public:
    NkJournaledCreation(NkTransferJournal journal, NkDatabaseCreationLink &inner)
        : m_journal(std::move(journal)), m_inner(inner)
    {
    }

    void VeritabaniOlustur(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                           const QString &arsivParca, const QString &karakterSeti, const QString &collation,
                           const QString &onEk) override;
    bool YarimKalmis(const QString &dosyaAdi, const QString &arsivParca) override
    {
        return m_inner.YarimKalmis(dosyaAdi, arsivParca);
    }
    void MSSQLMasterBaglan() override { m_inner.MSSQLMasterBaglan(); }
    bool MSSQLVeritabaniVarMi(const QString &ad) override { return m_inner.MSSQLVeritabaniVarMi(ad); }
    void MSSQLVeritabaniBagla(const QString &ad, const QString &veriDosyasi) override
    {
        m_inner.MSSQLVeritabaniBagla(ad, veriDosyasi);
    }
    bool MSSQLDosyaKullaniliyorMu(const QString &klasor) override { return m_inner.MSSQLDosyaKullaniliyorMu(klasor); }
    QList<QPair<QString, QString>> MSSQLVeritabanlariniAyir(const QString &klasor) override
    {
        return m_inner.MSSQLVeritabanlariniAyir(klasor);
    }

private:
    NkTransferJournal m_journal;
    NkDatabaseCreationLink &m_inner;
};
