// The year's databases: copies of the source year's, each journaled before it
// is made, and the undo of what a killed run left.
#include "organisation/NkSirketDevir.h"

#include "core/NkBackgroundWork.h"
#include "core/databases/DatabaseHolders.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseBackup.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/databases/HeldDatabase.h"
#include "core/databases/YearStructure.h"
#include "core/db/NkSqlNames.h"
#include "core/files/FileRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkScalarQuery.h"
#include "core/sql/NkSqlLiterals.h"
#include "organisation/NkDevirGunlugu.h"
#include "organisation/NkDevirKurallari.h"
#include "organisation/NkDevirYedegi.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QUuid>

using namespace Qt::StringLiterals;

// The journal goes to either engine's copy, because each enters the target there before creating
// anything. ModulVeritabaniYolu gives a file path on Firebird and a database name on SQL Server,
// so kaynak and hedef must not be treated as files before the engine is known.
void NkSirketDevir::yilVeritabaniOlustur(NkDevirGunlugu &gunluk, const QString &kod)
{
    const QString kaynak = ModulVeritabaniYolu(kod, m_sirket.KAYNAK_YIL);
    const QString hedef = ModulVeritabaniYolu(kod, m_secenekler.Yil);
    if (m_ortam.layout.databaseType() == dbtSQLServer)
        msKopyala(gunluk, kaynak, hedef, nkDevirModulTabanAdi(kod));
    else
        firebirdKopyala(gunluk, kaynak, hedef);
}

// Copies under a side name next to the target and renames at the end, so a copy that breaks off
// never stands under the target's own name. A missing or open source stops the call before the
// journal is touched.
void NkSirketDevir::firebirdKopyala(NkDevirGunlugu &gunluk, const QString &kaynak, const QString &hedef)
{
    if (!QFileInfo::exists(kaynak))
        throw NkError(nkTranslate(u"Kaynak veritabanı bulunamadı : "_s) + kaynak);
    // a copy of a database the server has open could be torn
    if (nkDosyaKullanimda(kaynak, m_ortam.genel->DBPassword))
        throw NkError(nkNamingHolders(nkTranslate(u"Kaynak veritabanı kullanımda : "_s) + kaynak,
                                      nkDatabaseHolders(*m_ortam.sirketDB, kaynak)));
    // The flag is taken before any copying, so it tells what stood there before this run and not
    // what the run made.
    gunluk.Ekle(hedef, QFileInfo::exists(hedef));
    // The side name is the same on every run, so a leftover of an earlier run has to go before the
    // copy starts.
    const QString yan = nkBesideFile(hedef, u".kopya.tmp"_s);
    nkRemoveStaleFile(yan);
    // Covers an exception from the copy as well as a refused rename.
    auto yaniSil = qScopeGuard([&yan] { QFile::remove(yan); });
    // a year of hundreds of megabytes: the window is served meanwhile
    nkRunInBackground([&] { nkCopyDatabaseFile(kaynak, yan); });
    // rename refuses nothing on Linux: the target was checked absent when entered
    if (QFileInfo::exists(hedef) || !QFile::rename(yan, hedef))
        throw NkError(nkTranslate(u"Veritabanı kopyalanamadı : "_s) + hedef);
    // After the rename the side name no longer exists, so there is nothing left to remove.
    yaniSil.dismiss();
}

// Copies through the server: back up the source, verify the backup, restore it under the new name
// with its files moved to the new year's folder. The server resolves the backup path but QFile
// removes the file from here, so geciciKlasor must mean the same place to both.
void NkSirketDevir::msKopyala(NkDevirGunlugu &gunluk, const QString &kaynak, const QString &hedef,
                              const QString &taban)
{
    if (!m_ortam.master)
        throw NkError(u"SQL Server yedekleme işlemi için bağlantı verilmedi."_s);
    TNkAdConnection &master = *m_ortam.master;
    gunluk.Ekle(hedef, nkReadScalarDirect(&master, nkDevirMsVarMiIfadesi(hedef)).toLongLong() > 0);
    // Twelve hex digits of a fresh UUID keep two runs from sharing a backup file: a taban of X
    // gives a name like X.3f2a9c01b7de.BCK.
    const QString yedek =
        m_ortam.geciciKlasor + taban + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(12) + u".BCK"_s;
    // Set before the backup starts, so a partly written file is removed too when a later statement
    // throws.
    const auto yedegiSil = qScopeGuard([&yedek] { QFile::remove(yedek); });
    master.ExecuteDirect(nkDevirMsYedekIfadesi(kaynak, yedek));
    master.ExecuteDirect(nkSqlServerVerifyStatement(yedek));
    // The parts are joined without a separator, so m_sirketKlasoru must already end in one; the
    // year 2025 adds "2025/".
    const QString klasor = m_sirketKlasoru + QString::number(m_secenekler.Yil) + u'/';
    master.ExecuteDirect(
        nkDevirMsTasimaIfadesi(hedef, yedek, klasor + taban + u".MDF"_s, klasor + taban + u"_log.ldf"_s));
}

// Only D2 is looked up; for another code the answer is true without touching the disk or the
// server.
bool NkSirketDevir::modulVeritabaniVar(const QString &kod) const
{
    return kod != u"D2"_s || veritabaniVar(ModulVeritabaniYolu(kod, m_secenekler.Yil));
}

// Without a master connection the answer on SQL Server is false, not an error, unlike in
// msKopyala.
bool NkSirketDevir::veritabaniVar(const QString &yol) const
{
    if (m_ortam.layout.databaseType() == dbtSQLServer)
        return m_ortam.master && nkReadScalarDirect(m_ortam.master, nkDevirMsVarMiIfadesi(yol)).toLongLong() > 0;
    return QFileInfo::exists(yol);
}

// Returns one line for each source year database whose structure is behind. Modules that are not
// installed and databases that do not exist are passed over without a line, so an empty list does
// not prove that a database is there.
QStringList NkSirketDevir::YapiKontrol(const QList<NkDevirSirketi> &sirketler)
{
    // A module code added to m_moduller needs an entry here: value() answers a missing key with
    // the zero enumerator, not with an error.
    static const QHash<QString, NkYearModule> yapilar{{u"OM"_s, NkYearModule::Erp},
                                                      {u"GM"_s, NkYearModule::GeneralLedger},
                                                      {u"IM"_s, NkYearModule::BusinessLedger},
                                                      {u"IK"_s, NkYearModule::HumanResources},
                                                      {u"D2"_s, NkYearModule::Documents}};
    QStringList satirlar;
    // Runs on an exception too, so the company of the last round does not stay selected; the
    // member is emptied, not set back to its value before the call.
    const auto sirketiBirak = qScopeGuard([this] { m_sirket = {}; });
    for (const NkDevirSirketi &sirket : sirketler) {
        m_sirket = sirket;
        for (const NkDevirModulu &modul : m_moduller) {
            const QString yol = ModulVeritabaniYolu(modul.Kod, sirket.KAYNAK_YIL);
            if (!modul.Kurulu(m_ortam.moduller) || !veritabaniVar(yol))
                continue;
            TNkAdConnection baglanti;
            TNkGenelCmp::ConnectDatabase(m_ortam.sirketDB, &baglanti, true, yol);
            const QString geride =
                nkYearStructureBehind(baglanti, yapilar.value(modul.Kod), sirket.KODU, QString::number(sirket.KAYNAK_YIL));
            baglanti.Close();
            if (!geride.isEmpty())
                satirlar << geride;
        }
    }
    return satirlar;
}

QStringList NkSirketDevir::YarimKalanlariGeriAl(const NkDevirOrtami &ortam)
{
    QStringList satirlar;
    for (const NkDevirGunlugu &gunluk : NkDevirGunlugu::Bekleyenler(ortam.programDizini)) {
        // a run still going holds one of its databases: its journal is its own
        if (nkAnyHeldLive(gunluk.Kayitlar()))
            continue;
        // The company's year row decides: if it exists the rollover was finished and just the
        // journal is cleared, otherwise what the journal lists is undone.
        const qint64 yilKaydi =
            nkReadScalar(ortam.sirketDB, u"SELECT COUNT(*) FROM SIRKET_YIL WHERE BLMASKODU=%1 AND CALISMA_YILI=%2"_s
                                             .arg(gunluk.SirketBlKodu())
                                             .arg(gunluk.Yil()))
                .toLongLong();
        QString satir = yilKaydi > 0 ? nkTranslate(u"Tamamlanmış %s devrinin kaydı temizlendi."_s)
                                     : nkTranslate(u"Yarım kalan %s devri geri alındı."_s);
        if (yilKaydi > 0)
            gunluk.Bitir();
        else
            gunluguGeriAl(ortam, gunluk, ortam.layout.VeritabaniDizini());
        // Reached only after the clearing or undo has returned, so a line reports work done. For
        // 2025 the %s becomes "2025".
        satirlar << satir.replace(u"%s"_s, QString::number(gunluk.Yil()));
    }
    return satirlar;
}

// The journal walks its own entries and calls back for what it cannot undo itself. The master
// connection is not tested here, so an undo that drops no SQL Server database can run without one.
void NkSirketDevir::gunluguGeriAl(const NkDevirOrtami &ortam, const NkDevirGunlugu &gunluk, const QString &kok)
{
    gunluk.GeriAl([&ortam](const QString &ad) { nkDevirMsSil(ortam.master, ad); },
                  [&ortam](const QString &kayit) { nkDevirTutulaniBirak(yedekGirisi(ortam), kayit); }, kok);
}

// Throws without a connection so that the caller cannot take the drop as done.
void nkDevirMsSil(TNkAdConnection *master, const QString &ad)
{
    if (!master)
        throw NkError(u"SQL Server veritabanı silinemedi, bağlantı yok : "_s + ad);
    master->ExecuteDirect(nkDevirMsSilmeIfadesi(ad));
}

// The name is an identifier here but a string value in nkDevirMsVarMiIfadesi, hence the two kinds
// of quoting.
QString nkDevirMsSilmeIfadesi(const QString &ad)
{
    return u"DROP DATABASE "_s + nkQuoteSqlServerName(ad);
}

// COUNT(*) returns a row even for an unknown name, so the callers compare with 0 and need not
// handle an empty result.
QString nkDevirMsVarMiIfadesi(const QString &ad)
{
    return u"SELECT COUNT(*) FROM sys.databases WHERE name=N"_s + nkSqlQuoted(ad);
}

QString nkDevirMsTasimaIfadesi(const QString &ad, const QString &dosya, const QString &veri, const QString &gunluk)
{
    // 'd' and 'd_log' are the logical file names inside the backup; a source database with other
    // names makes the restore fail. The four values are filled in one pass, so a "%1" within a
    // path is not taken for a placeholder.
    return u"RESTORE DATABASE %1 FROM DISK=N%2 WITH MOVE N'd' TO N%3, MOVE N'd_log' TO N%4, NOUNLOAD,  STATS = 10"_s
        .arg(nkQuoteSqlServerName(ad), nkSqlQuoted(dosya), nkSqlQuoted(veri), nkSqlQuoted(gunluk));
}
