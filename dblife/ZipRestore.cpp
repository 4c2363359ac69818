/*
 * Finds the backups inside zip archives and restores a chosen one. nkYedekleriListele opens each
 * archive, nkYedekGirisiCoz turns an entry name into a row, and nkBilinenVeritabani decides
 * whether that row may be used. NkZipGeriYukleme then works in two steps that share its run
 * folder: Cikar must extract the entry before Yukle hands the extracted file to the database
 * server. Firebird restores go through a service with a journal, SQL Server restores through one
 * statement.
 */
#include "dblife/ZipRestore.h"

#include "core/files/RunLocks.h"
#include "core/NkBackgroundWork.h"
#include "core/db/NkKeptConnections.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/databases/FirebirdBackupServices.h"
#include "core/db/NkMoment.h"
#include "core/db/NkSqlNames.h"
#include "core/sql/NkSqlLiterals.h"
#include "dblife/BackupProgress.h"
#include "dblife/HeldJournal.h"
#include "dblife/RunFolder.h"
#include "dblife/ZipArchive.h"
#include "dblife/ZipBackup.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QString withoutLastExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QStringList layoutFiles(const NkDatabaseNames &adlar, bool system)
{
    return system ? QStringList{adlar.SirketDBDosyaAdi, adlar.DosyaDBDosyaAdi}
                  : QStringList{adlar.PelmarDBDosyaAdi, adlar.GMuhasebeDBDosyaAdi, adlar.IMuhasebeDBDosyaAdi,
                                adlar.IKaynakDBDosyaAdi, adlar.Dosya2DBDosyaAdi};
}

// A layout file as a row names it: "pelmar.fdb" (Firebird), "pelmar" (SQL Server).
QString rowName(const QString &file, bool firebird)
{
    const QString base = QFileInfo(file).completeBaseName().toLower();
    return firebird ? base + u".fdb"_s : base;
}

bool firebirdEntry(const NkGeriYuklemeSatiri &row)
{
    // The entry's own extension decides the form of the name to compare. On Firebird an ".mdb"
    // entry has had ".fdb" added in parsing, so it matches no layout file and is refused.
    return QFileInfo(row.DOSYAADI).suffix().compare(u"ibk"_s, Qt::CaseInsensitive) == 0;
}

std::optional<QDateTime> archiveTime(const QString &path)
{
    // Anchored only at the start, so "20240305140709_copy.zip" still gives 5 March 2024, 14:07:09.
    // Digits that make no valid time are refused below.
    static const QRegularExpression stamp(u"^(\\d{4})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(\\d{2})"_s);
    const QRegularExpressionMatch match = stamp.match(QFileInfo(path).fileName().section(u'.', 0, 0));
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime time =
        nkMoment(QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()),
                 QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt()));
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString invalid(const QString &what)
{
    return nkTranslate(u"Geçersiz yedek dosyası : "_s) + what;
}
} // namespace

std::optional<NkGeriYuklemeSatiri> nkYedekGirisiCoz(const QString &entry, TDatabaseType motor)
{
    const QString fileName = nkZipDosyaAdi(entry);
    QString name = fileName.toLower();
    const QString extension = QFileInfo(name).suffix();
    if (extension != u"ibk" && extension != u"mdb")
        return std::nullopt;
    // These two database names hold an underscore themselves and are hidden during the split.
    // "x01_2024_dosya_2.fdb.ibk" becomes "x01_2024_D2#.fdb.ibk", splits into three parts, and its
    // last part is put back as "dosya_2.fdb.ibk". The capitals cannot clash with the lower-cased
    // name.
    name.replace(u"demo_pelmar"_s, u"DEMO#"_s).replace(u"dosya_2"_s, u"D2#"_s);
    QStringList parts = name.split(u'_');
    for (QString &part : parts)
        part.replace(u"DEMO#"_s, u"demo_pelmar"_s).replace(u"D2#"_s, u"dosya_2"_s);
    NkGeriYuklemeSatiri row;
    row.DOSYAADI = fileName;
    row.ORGDOSYA = entry;
    if (parts.size() == 1) {
        row.GDBDOSYA = withoutLastExtension(parts[0]);
    } else {
        row.SIRKETKODU = parts[0];
        row.CALISMA_YILI = parts[1];
        row.GDBDOSYA = parts.size() > 2 ? withoutLastExtension(parts[2]) : QString();
    }
    // Lets a Firebird entry without the inner extension match as well: "x01_2024_pelmar.ibk" gives
    // "pelmar", then "pelmar.fdb".
    if (motor != dbtSQLServer && !row.GDBDOSYA.contains(u'.'))
        row.GDBDOSYA += u".fdb"_s;
    return row;
}

QString nkGeriYuklemeDosyaAdi(const NkGeriYuklemeSatiri &row, const NkDatabaseNames &adlar)
{
    for (const QString &file : layoutFiles(adlar, row.Sistem())) {
        if (rowName(file, firebirdEntry(row)) == row.GDBDOSYA)
            return file;
    }
    return {};
}

bool nkBilinenVeritabani(const NkGeriYuklemeSatiri &row, const NkDatabaseNames &adlar)
{
    // The row does not keep its number of parts, and parsing ignores parts after the third, so
    // they are counted again here with the two underscore names shortened.
    const qsizetype parts = row.DOSYAADI.toLower()
                                .replace(u"demo_pelmar"_s, u"D"_s)
                                .replace(u"dosya_2"_s, u"D"_s)
                                .count(u'_') + 1;
    // An empty company code alone is not enough: "_2024_pelmar.fdb.ibk" also has one, but its
    // three parts refuse it.
    if (row.Sistem())
        return parts == 1 && !nkGeriYuklemeDosyaAdi(row, adlar).isEmpty();
    static const QRegularExpression year(u"^\\d{4}$"_s);
    try {
        nkCheckNamePart(row.SIRKETKODU, u"SIRKETKODU"_s, false);
    } catch (const NkError &) {
        return false;
    }
    return parts == 3 && year.match(row.CALISMA_YILI).hasMatch()
           && !nkGeriYuklemeDosyaAdi(row, adlar).isEmpty();
}

std::vector<NkGeriYuklemeSatiri> nkYedekleriListele(const QString &klasor, TDatabaseType motor,
                                                    const NkDatabaseNames &adlar, NkYedekGozlemci &gozlemci)
{
    QStringList archives;
    for (QDirIterator it(klasor, {u"*.zip"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        archives << it.next();
    archives.sort();
    for (const QString &path : archives)
        gozlemci.LogEkle(path);
    gozlemci.LogEkle(QString::number(archives.size()) + u' ' + nkTranslate(u"adet yedekleme dosyası bulundu."_s));

    std::vector<NkGeriYuklemeSatiri> rows;
    bool toggle = false;
    for (const QString &path : archives) {
        // Flips for each archive, skipped ones included, so the rows of one archive share a value.
        toggle = !toggle;
        std::unique_ptr<NkZipOkuyucu> zip;
        try {
            zip = std::make_unique<NkZipOkuyucu>(path);
        } catch (const NkError &) {
            // One unreadable archive is logged and passed over, so the others are still listed.
            gozlemci.LogEkle(invalid(path));
            continue;
        }
        gozlemci.LogEkle(path + u" : "_s + QString::number(zip->Girisler().size()) + u' '
                         + nkTranslate(u"Dosya"_s));
        const std::optional<QDateTime> time = archiveTime(path);
        if (!zip->DosyaVar(nkYedekIsareti) || !time) {
            gozlemci.LogEkle(invalid(path));
            continue;
        }
        for (const QString &entry : zip->Girisler()) {
            if (nkZipDosyaAdi(entry).compare(nkYedekIsareti, Qt::CaseInsensitive) == 0)
                continue;
            std::optional<NkGeriYuklemeSatiri> row = nkYedekGirisiCoz(entry, motor);
            if (!row)
                continue;
            if (!nkBilinenVeritabani(*row, adlar)) {
                gozlemci.LogEkle(invalid(path + u" : "_s + entry));
                continue;
            }
            row->ZIPDOSYA = path;
            row->YEDEKLEMEZAMANI = *time;
            row->TOGGLE = toggle;
            rows.push_back(*row);
        }
    }
    // The sort is stable: rows with equal times, as all rows of one archive have, keep their order
    // and stay together.
    std::stable_sort(rows.begin(), rows.end(), [](const NkGeriYuklemeSatiri &a, const NkGeriYuklemeSatiri &b) {
        return nkCompareMoments(a.YEDEKLEMEZAMANI, b.YEDEKLEMEZAMANI) > 0;
    });
    return rows;
}

NkZipGeriYukleme::NkZipGeriYukleme(NkGeriYuklemeOrtami ortam, NkYedekGozlemci &gozlemci)
    : m_ortam(std::move(ortam)), m_gozlemci(gozlemci),
      m_klasor(std::make_unique<NkCalismaKlasoru>(m_ortam.programDizini,
                                                  m_ortam.saat().toString(u"yyyyMMddhhmmss"_s),
                                                  m_ortam.veritabaniDizini))
{
}

// Defined here because the header only declares NkCalismaKlasoru, and unique_ptr needs the
// complete type to delete it.
NkZipGeriYukleme::~NkZipGeriYukleme() = default;

QString NkZipGeriYukleme::extracted(const NkGeriYuklemeSatiri &row) const
{
    // Only the file name of the entry is used, so its folder inside the archive has no part in the
    // path.
    return m_klasor->Dosya(nkZipDosyaAdi(row.ORGDOSYA));
}

void NkZipGeriYukleme::Cikar(const NkGeriYuklemeSatiri &row)
{
    // The row is checked again before its names are used for a path.
    if (!nkBilinenVeritabani(row, m_ortam.adlar))
        throw NkYedekAcmaHatasi("unknown entry");
    try {
        // a year of hundreds of megabytes: the window is served meanwhile
        nkRunInBackground([&] {
            const NkZipOkuyucu zip(row.ZIPDOSYA);
            // the server reads it through the folder's group
            zip.Cikar(row.ORGDOSYA, extracted(row), 0640);
            if (m_ortam.motor == dbtSQLServer) {
                // SQL Server only: a ".ldb" entry with the same name and folder is extracted too
                // when the archive has one.
                const QString log = withoutLastExtension(row.ORGDOSYA) + u".ldb"_s;
                if (zip.Girisler().contains(log))
                    zip.Cikar(log, m_klasor->Dosya(nkZipDosyaAdi(log)), 0640);
            }
        });
    } catch (const NkZipYerYetersiz &) {
        // Passed on unchanged, so that a lack of space is not reported as a possibly damaged
        // archive.
        throw;
    } catch (const NkError &error) {
        throw NkYedekAcmaHatasi(error.message().toStdString());
    }
}

QString NkZipGeriYukleme::RestoreStatement(const NkGeriYuklemeSatiri &row, const QString &dbOnEki,
                                           const QString &file)
{
    // Puts back the prefixes that the backup cut from the name: "X01_2024_PELMAR.MDB" with dbOnEki
    // "AB_" restores into "AB_PELMAR7_X01_2024_PELMAR". Both values go into one arg() call, so a
    // "%2" within the name is not replaced.
    return u"RESTORE DATABASE %1 FROM DISK=N%2 WITH REPLACE, NOUNLOAD,  STATS = 10"_s.arg(
        nkQuoteSqlServerName(dbOnEki + u"PELMAR7_"_s + withoutLastExtension(row.DOSYAADI)), nkSqlQuoted(file));
}

void NkZipGeriYukleme::Yukle(const NkGeriYuklemeSatiri &row, const QString &hedef)
{
    // a removal of the year in another program waits for the restore
    const auto sirketKilidi =
        nkCompanyLock(nkCompanyFolderOf(hedef), platform::FolderLock::Kind::Shared, nkTranslate(u"Geri Yükleme"_s));
    m_gozlemci.LogEkle(nkTranslate(u"Geri yükleme işlemi başlatıldı : "_s) + row.GDBDOSYA);
    // Lives until the function returns, so it covers the restore and the journal's undo alike.
    const NkKeptConnections::Hold ownConnections;
    if (m_ortam.motor == dbtSQLServer) {
        m_ortam.masterCalistir(RestoreStatement(row, m_ortam.dbOnEki, extracted(row)));
    } else {
        // Declared before the service, whose Journal callback keeps a reference to it, and outside
        // the try so that the handler can still reach its path.
        const NkTutmaGunlugu gunluk(m_ortam.gunlukKlasoru, nkGeriYuklemeGunluguOneki);
        try {
            NkRestoreService service;
            service.RestoreOptions = NkRestoreService::Replace | NkRestoreService::CreateNewDB;
            service.DatabaseName = hedef;
            service.BackupFile = extracted(row);
            service.Journal = [&gunluk](const QString &entry) { gunluk.Gir(entry); };
            nkServisArkadaCalistir(service, m_ortam.servis, m_gozlemci);
        } catch (...) {
            // An NkError of the undo is dropped here, so that the caller gets the error that
            // stopped the restore.
            try {
                NkTutmaGunlugu::GeriAl(m_ortam.servis, gunluk.Yol());
            } catch (const NkError &) {
                // the journal stays for the log-in's undo
            }
            throw;
        }
        // The journal is taken back after a success too. Unlike above, an error here reaches the
        // caller, and the completion message is not logged.
        NkTutmaGunlugu::GeriAl(m_ortam.servis, gunluk.Yol());
    }
    m_gozlemci.LogEkle(nkTranslate(u"Geri yükleme işlemi tamamlandı : "_s) + row.GDBDOSYA);
}
