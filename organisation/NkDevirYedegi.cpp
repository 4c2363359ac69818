/*
 * Rebuilds a database in place from a backup made in the same call, by one of two routes chosen
 * from the engine. The Firebird route works in the background on a held copy and swaps the
 * restored file in only after the row counts agree. The SQL Server route runs its statements on
 * the calling thread through the master connection. Both announce a file through yapilacakDosya
 * before making it, and both leave the removal of their temporary files to a scope guard, so an
 * exception cleans up as a normal return does.
 */
#include "organisation/NkDevirYedegi.h"

#include "core/NkBackgroundWork.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/databases/HeldDatabase.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkSqlNames.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkScalarQuery.h"
#include "core/sql/NkSqlLiterals.h"
#include "platform/FirebirdServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

QString yeniBelirtec()
{
    // Id128 gives 32 hexadecimal digits without braces or hyphens; the first 12 keep the backup
    // files of separate runs apart.
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

void bildir(const NkDevirYedekOrtami &ortam, const QString &metin)
{
    if (ortam.gosterge)
        ortam.gosterge(metin);
}

void yapilacak(const NkDevirYedekOrtami &ortam, const QString &dosya)
{
    if (ortam.yapilacakDosya)
        ortam.yapilacakDosya(dosya);
}

// Backup files a killed run left beside the database are never restored.
void eskiYedekleriSil(const QString &veritabani)
{
    // For a database named X.FDB the pattern matches names such as X.FDB.1a2b.yedek.tmp in its own
    // folder.
    const QFileInfo bilgi(veritabani);
    for (const QString &eski : bilgi.absoluteDir().entryList({bilgi.fileName() + u".*.yedek.tmp"_s}, QDir::Files))
        nkRemoveStaleFile(bilgi.absoluteDir().filePath(eski));
}

// The restore service's output can end before the server has brought the
// restored database online; an attachment meanwhile is refused as shut down
// (seen under load). Bounded: a database that stays shut down is refused.
QStringList geriYuklenenSatirSayilari(TNkAdConnection &model, const QString &yeni)
{
    for (int deneme = 1;; ++deneme) {
        try {
            return nkDevirSatirSayilari(model, yeni);
        } catch (const NkError &hata) {
            // Only a message containing "shutdown" is worth another try; other errors leave at
            // once. Sixty attempts with 59 pauses of half a second allow about 30 seconds, plus
            // the time the attempts take.
            if (deneme == 60 || !hata.message().contains(u"shutdown"_s, Qt::CaseInsensitive))
                throw;
        }
        QThread::msleep(500);
    }
}

void firebirdYedekleGeriYukle(const NkDevirYedekOrtami &ortam, const QString &veritabani)
{
    if (!ortam.model)
        throw NkError(u"Yedekleme için bağlantı verilmedi."_s);
    eskiYedekleriSil(veritabani);
    // beside the database: the server writes it, in a folder it may write to
    const QString yedek = nkBesideFile(veritabani, u"."_s + yeniBelirtec() + u".yedek.tmp"_s);
    const QString yeni = nkBesideFile(veritabani, u".restore.tmp"_s);
    // Declared before the hold, so it runs after the hold has been destroyed. Once the swap has
    // renamed the restored file, removing that name finds nothing and does no harm.
    const auto temizle = qScopeGuard([&] {
        QFile::remove(yedek);
        QFile::remove(yeni);
    });
    // The hold works through this service connection, which must therefore be declared first and
    // outlive it.
    platform::FirebirdServiceConnection servis(u"localhost"_s, ortam.kullanici, ortam.parola);
    // nobody can change it from its backup to the swap: nothing a client commits meanwhile is lost
    NkHeldDatabase tutulan(servis, veritabani, [&ortam](const QString &dosya) { yapilacak(ortam, dosya); },
                           nkTranslate(u"Devir İşlemleri"_s));
    // Both names are announced before either file exists; a run killed during the backup or
    // restore has then already recorded them.
    yapilacak(ortam, yedek);
    yapilacak(ortam, yeni);
    const QString ad = QFileInfo(veritabani).fileName();
    bildir(ortam, nkTranslate(u"\"%s\" Yedekleme işlemi devam ediyor..."_s).replace(u"%s"_s, ad));
    servis.backup(tutulan.Copy(), yedek, {});
    bildir(ortam, nkTranslate(u"\"%s\" Geri yükleme işlemi devam ediyor..."_s).replace(u"%s"_s, ad));
    nkRemoveStaleFile(yeni);
    servis.restore(yedek, yeni, {});
    // The lists hold "TABLE=count" in name order, so a missing table shows up as well as a
    // differing count: A=3, B=0 is not equal to A=3 alone. A mismatch throws before Replace, while
    // the original is still in place.
    if (nkDevirSatirSayilari(*ortam.model, tutulan.Copy()) != geriYuklenenSatirSayilari(*ortam.model, yeni))
        throw NkError(nkTranslate(u"Geri yüklenen veritabanının kayıt sayıları farklı : "_s) + veritabani);
    tutulan.Replace(yeni);
    bildir(ortam, nkTranslate(u"Geri yükleme işlemi tamamlandı : "_s) + ad);
}

// Bounded: a database still in use after it is refused.
void msBosalmasiniBekle(TNkAdConnection &master, const QString &ad)
{
    // Ten checks, each followed by half a second when the database is busy, give up after about
    // five seconds.
    for (int deneme = 0; deneme < 10; ++deneme) {
        if (nkReadScalarDirect(&master, nkDevirMsKullanimIfadesi(ad)).toLongLong() == 0)
            return;
        QThread::msleep(500);
    }
    throw NkError(u"Veritabanı kullanımda: %1"_s.arg(ad));
}

void msYedekleGeriYukle(const NkDevirYedekOrtami &ortam, const QString &ad)
{
    if (!ortam.master)
        throw NkError(u"SQL Server yedekleme işlemi için bağlantı verilmedi."_s);
    TNkAdConnection &master = *ortam.master;
    // The folder and the name are joined without a separator, so geciciKlasor has to end in one.
    const QString yedek = ortam.geciciKlasor + ad + u'.' + yeniBelirtec() + u".BCK"_s;
    yapilacak(ortam, yedek);
    const auto temizle = qScopeGuard([&] { QFile::remove(yedek); });
    msBosalmasiniBekle(master, ad);
    bildir(ortam, nkTranslate(u"\"%s\" Yedekleme işlemi devam ediyor..."_s).replace(u"%s"_s, ad));
    master.ExecuteDirect(nkDevirMsYedekIfadesi(ad, yedek));
    // The backup is verified before the restore, which overwrites the only other copy of the data.
    master.ExecuteDirect(nkSqlServerVerifyStatement(yedek));
    // The first wait says nothing about connections opened during the backup, and RESTORE needs
    // the database to itself, so the check is repeated.
    msBosalmasiniBekle(master, ad);
    bildir(ortam, nkTranslate(u"Geri yükleme işlemi başlatıldı : "_s) + ad);
    master.ExecuteDirect(nkDevirMsGeriYuklemeIfadesi(ad, yedek));
    bildir(ortam, nkTranslate(u"Geri yükleme işlemi tamamlandı : "_s) + ad);
}

} // namespace

void nkDevirTutulaniBirak(const NkDevirYedekOrtami &ortam, const QString &kayit)
{
    platform::FirebirdServiceConnection servis(u"localhost"_s, ortam.kullanici, ortam.parola);
    nkReleaseHeld(servis, kayit);
}

void nkDevirYedekleGeriYukle(const NkDevirYedekOrtami &ortam, const QString &veritabani)
{
    if (ortam.engine == dbtSQLServer) {
        msYedekleGeriYukle(ortam, veritabani);
        return;
    }
    // the services and the counts run off the window's thread, which shows
    // their texts as they come; the journal's entries are written before
    // each step goes on, as on this thread
    NkDevirYedekOrtami arka = ortam;
    // Only the progress text is rerouted to this thread; yapilacakDosya stays the plain copy.
    arka.gosterge = nkOnThisThread<const QString &>(ortam.gosterge);
    // The lambda holds arka and veritabani by reference, so both must stay alive until the
    // background work has ended.
    nkRunInBackground([&] { firebirdYedekleGeriYukle(arka, veritabani); });
}

QStringList nkDevirSatirSayilari(TNkAdConnection &model, const QString &veritabani)
{
    TNkAdConnection baglanti;
    TNkGenelCmp::ConnectDatabase(&model, &baglanti, true, veritabani);
    // The query below is declared later and so destroyed earlier, before this guard rolls back and
    // closes its connection.
    const auto kapat = qScopeGuard([&baglanti] {
        baglanti.RollbackAfterFailure();
        baglanti.Close();
    });
    TNkAdQuery tablolar;
    tablolar.SetConnection(&baglanti);
    // Views are left out through RDB$VIEW_BLR, and a null system flag counts as a user table. TRIM
    // drops the padding of the name column, and the ordering lets two lists be compared item by
    // item.
    tablolar.SetSQL(u"SELECT TRIM(RDB$RELATION_NAME) AS AD FROM RDB$RELATIONS "
                    "WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"_s);
    tablolar.Open();
    QStringList sayilar;
    for (; !tablolar.Eof(); tablolar.Next()) {
        const QString tablo = tablolar.FieldByName(u"AD"_s).AsString();
        sayilar << tablo + u'=' + nkReadScalarDirect(&baglanti, u"SELECT COUNT(*) FROM "_s + nkQuoteFirebirdIdentifier(tablo)).toString();
    }
    return sayilar;
}

QString nkDevirMsYedekIfadesi(const QString &ad, const QString &dosya)
{
    // Both arguments are filled in one pass, so a "%1" inside a name or path is not replaced
    // again. The N prefix keeps the path Unicode.
    return u"BACKUP DATABASE %1 TO DISK=N%2 WITH INIT, FORMAT, CHECKSUM"_s.arg(nkQuoteSqlServerName(ad),
                                                                              nkSqlQuoted(dosya));
}

QString nkDevirMsKullanimIfadesi(const QString &ad)
{
    // The asking session is excluded by @@SPID. For an unknown name DB_ID is null, no row matches
    // and the count is 0.
    return u"SELECT COUNT(*) FROM sys.sysprocesses WHERE dbid=DB_ID(N%1) AND spid<>@@SPID"_s.arg(nkSqlQuoted(ad));
}

QString nkDevirMsGeriYuklemeIfadesi(const QString &ad, const QString &dosya)
{
    return u"RESTORE DATABASE %1 FROM DISK=N%2 WITH REPLACE, NOUNLOAD,  STATS = 10"_s.arg(nkQuoteSqlServerName(ad),
                                                                                         nkSqlQuoted(dosya));
}
