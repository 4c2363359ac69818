// Database creation and the SQL Server registry, reached through the link the
// database-lifecycle layer installs. Firebird keeps no registry: its files are
// all there is.
#include "core/D_Genel.h"

#include "core/NkErrors.h"
#include "core/NkGenelCmp.h"

using namespace Qt::StringLiterals;

// The methods here reach the link through this check, so a program that installed none gets an
// NkError with a message instead of a null dereference.
NkDatabaseCreationLink &TD_Genel::veritabaniIslemleri() const
{
    if (!VeritabaniIslemleri)
        throw NkError(u"Veritabanı oluşturma ve SQL Server kayıt işlemleri bu programda yüklü değil."_s);
    return *VeritabaniIslemleri;
}

void TD_Genel::VeritabaniOlustur(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                                 const QString &arsivParca, const QString &karakterSeti, const QString &collation,
                                 const QString &onEk)
{
    // Passed on for any database type, unlike the two MSSQL methods, which test the type first.
    veritabaniIslemleri().VeritabaniOlustur(dosyaAdi, sirketKodu, calismaYili, arsivParca, karakterSeti, collation,
                                            onEk);
}

QList<QPair<QString, QString>> TD_Genel::MSSQLVeritabanlariniAyir(const QString &klasor)
{
    // Tested before the link is fetched, so another engine gets an empty list even with no link
    // installed.
    if (NkGenelCmp()->DatabaseType != dbtSQLServer)
        return {};
    return veritabaniIslemleri().MSSQLVeritabanlariniAyir(klasor);
}

void TD_Genel::MSSQLVeritabaniBagla(const QString &ad, const QString &veriDosyasi)
{
    // Under another engine this does nothing and the caller is not told.
    if (NkGenelCmp()->DatabaseType == dbtSQLServer)
        veritabaniIslemleri().MSSQLVeritabaniBagla(ad, veriDosyasi);
}
