/*
 * Turns a received archive into the live data folder. Kur checks the size, clears leftovers
 * through Tamamla, extracts into the staging folder, checks the result and swaps it in, and its
 * scope guards tidy up when a step raises. The progress of a swap is kept on disk and not in
 * memory: a marker file says the new folder is whole, and on SQL Server a list file says which
 * backups are still to be restored. Tamamla reads both at the next start, so the order in which
 * they are written and removed matters as much as the renames.
 */
#include "offline/NkOfflineAlim.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseBackup.h"
#include "core/db/NkAdConnection.h"
#include "core/files/NkZipReader.h"
#include "offline/NkOfflinePaketSql.h"
#include "platform/SharedFolder.h"
#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>


using namespace Qt::StringLiterals;

namespace {

// Written into the new folder once it is whole, before the renames begin.
const QString TamamIsareti = u"OFFLINE_ALIM.TAMAM"_s;
// Written into the new folder before a SQL Server swap and removed once every
// backup is restored: the backups (relative to the folder) and the old
// databases to attach again should the restores fail.
const QString YuklemeListesi = u"OFFLINE_ALIM.YUKLE"_s;

// Drops the trailing "/" so that a suffix gives a sibling folder: "/x/data/" becomes "/x/data",
// and with "_NEW" it is "/x/data_NEW" and not a child of the data folder.
QString klasor(const QString &veriDizini)
{
    return QDir::cleanPath(veriDizini);
}

QString tr(const QString &text)
{
    return nkTranslate(text);
}

// QDir::rename gives false when the target already exists, so callers clear the target name first
// and must look at the result where it matters.
bool yenidenAdlandir(const QString &from, const QString &to)
{
    return QDir().rename(from, to);
}

// The folder and the ones made under it take the data folder's group.
void grubaAc(const QString &folder, const QString &top, uint grup)
{
    // Climbs from the innermost folder to the top: for "d_NEW/001/2024" it visits 2024, 001 and
    // d_NEW, then stops at the parent. The added "/" keeps a neighbour such as "d_NEWER" from
    // passing as a child.
    for (QString at = QDir::cleanPath(folder); at == top || at.startsWith(top + u'/'); at = QFileInfo(at).path())
        platform::shareFolderWithGroup(at, grup);
}

QStringList veritabanlari(const QString &folder, TDatabaseType engine)
{
    QStringList files;
    // QDir name filters ignore case unless told otherwise, so "*.fdb" finds "PELMAR.FDB" as well.
    const QString uzanti = engine == dbtSQLServer ? u"*.bck"_s : u"*.fdb"_s;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList({uzanti}, QDir::Files))
        files << info.absoluteFilePath();
    // Goes down into each subfolder, since the year databases lie two levels deep.
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        files << veritabanlari(sub.absoluteFilePath(), engine);
    return files;
}

// A file of the folder named so in any case; empty when none.
QString dosyaBul(const QString &folder, const QString &name)
{
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files))
        if (info.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return info.absoluteFilePath();
    return {};
}

} // namespace

NkOfflineAlim::NkOfflineAlim(NkOfflineAlimAyarlari ayarlar) : m_ayarlar(std::move(ayarlar))
{
}

// Built from the place of the backup alone, so the same place gives the same name on every run.
// With addition "X", "D:\Data\Database_MSSQL\001\2024\PELMAR.BCK" gives
// "X_PELMAR7_001_2024_PELMAR".
QString NkOfflineAlim::MSSQLVeritabaniAdi(const QString &backupPath, const QString &aliasAddition)
{
    const QString path = QString(backupPath).replace(u'\\', u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString name = aliasAddition.trimmed().isEmpty() ? QString() : aliasAddition.trimmed() + u'_';
    name += u"PELMAR7_"_s;
    qsizetype start = -1;
    // The last folder whose name contains "database_mssql" counts; the bound leaves the file name
    // out. When there is none, start stays -1, the next loop does not run and the name has no
    // folder parts.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        if (parts[i].toLower().contains(u"database_mssql"_s))
            start = i;
    for (qsizetype i = start + 1; start >= 0 && i + 1 < parts.size(); ++i)
        name += parts[i] + u'_';
    return name + QFileInfo(path).completeBaseName();
}

// A sibling of the data folder, so the data folder can be renamed away while the staging folder
// stays where it is.
QString NkOfflineAlim::YeniDizin(const QString &veriDizini)
{
    return klasor(veriDizini) + u"_NEW"_s;
}

QString NkOfflineAlim::EskiDizin(const QString &veriDizini)
{
    return klasor(veriDizini) + u"_OLD"_s;
}

// Takes "SIRKET.FDB" or "001/2024/PELMAR.FDB" in either case on Firebird, and the same stems with
// ".BCK" on SQL Server. "001/PELMAR.FDB" fails for having two parts. The names become paths in
// cikar, so a looser rule here would let an entry be written elsewhere.
bool NkOfflineAlim::GecerliGiris(const QString &entry, TDatabaseType engine)
{
    const QString uzanti = engine == dbtSQLServer ? u".BCK"_s : u".FDB"_s;
    const auto adi = [&](const QString &name, std::initializer_list<QString> stems) {
        return std::any_of(stems.begin(), stems.end(), [&](const QString &stem) {
            return name.compare(stem + uzanti, Qt::CaseInsensitive) == 0;
        });
    };
    // Windows reads these as a folder separator and a drive mark, which the split on "/" below
    // would not see.
    if (entry.contains(u'\\') || entry.contains(u':'))
        return false;
    const QStringList parts = entry.split(u'/');
    if (parts.size() == 1)
        return adi(parts[0], {u"SIRKET"_s, u"DOSYA"_s});
    // The first character may not be a dot, which turns away "." and ".." as a company folder.
    static const QRegularExpression kod(u"^[^./\\x00-\\x1f][^/\\x00-\\x1f]*$"_s);
    static const QRegularExpression yil(u"^[0-9]{4}$"_s);
    return parts.size() == 3 && kod.match(parts[0]).hasMatch() && parts[0] != u".." && yil.match(parts[1]).hasMatch()
           && adi(parts[2], {u"PELMAR"_s, u"GMUHASEBE"_s});
}

// Judges by which folders exist. When the data folder stands and no staging folder is left there
// is nothing to finish, so it can be called at every start and again from Kur.
void NkOfflineAlim::Tamamla(const QString &veriDizini)
{
    const QString veri = klasor(veriDizini);
    const QString yeni = YeniDizin(veriDizini);
    const QString eski = EskiDizin(veriDizini);
    // an empty data folder is one made afresh by a start that looked for it
    if (QFileInfo::exists(veri) && QDir(veri).isEmpty()
        && (QFileInfo::exists(yeni + u'/' + TamamIsareti) || QFileInfo::exists(eski)))
        QDir().rmdir(veri);
    // A missing data folder means the run stopped between the two renames of degistir. The marker
    // decides: with it the new folder takes the name, without it the old one returns.
    if (!QFileInfo::exists(veri)) {
        if (QFileInfo::exists(yeni + u'/' + TamamIsareti))
            yenidenAdlandir(yeni, veri);
        else if (QFileInfo::exists(eski))
            yenidenAdlandir(eski, veri);
    }
    QFile::remove(veri + u'/' + TamamIsareti);
    // A staging folder beside a standing data folder is dropped even when marked, because its swap
    // had not begun. If no data folder could be put back, the staging folder stays for another
    // try.
    if (QFileInfo::exists(yeni) && QFileInfo::exists(veri))
        platform::removeTree(yeni);
}

// The folders are settled first, because geriYukle looks for its list inside the data folder.
void NkOfflineAlim::Tamamla(const NkOfflineAlimAyarlari &ayarlar)
{
    Tamamla(ayarlar.veriDizini);
    // a restore failing now puts the old folder back whole, and the log-in goes on with it
    if (ayarlar.engine == dbtSQLServer && ayarlar.sunucu)
        NkOfflineAlim(ayarlar).geriYukle();
}

void NkOfflineAlim::log(const QString &text) const
{
    if (Log)
        Log(text);
}

// The order is fixed: nothing touches the live folder until degistir, so a failure in the earlier
// steps costs only the staging folder.
void NkOfflineAlim::Kur(const QString &arsiv, qint64 size)
{
    // Covers every way out by exception, from the size check to the end of the extraction.
    auto arsiviSil = qScopeGuard([&] { QFile::remove(arsiv); });
    if (QFileInfo(arsiv).size() != size) {
        log(tr(u"Transfer edilen dosya boyutları eşit değil."_s));
        throw NkError(tr(u"Transfer edilen dosya boyutları eşit değil."_s));
    }
    // Called only after the size has matched, as the receiver of this call may give up the other
    // copy.
    if (ArsivAlindi)
        ArsivAlindi();
    const QString veri = klasor(m_ayarlar.veriDizini);
    if (!QFileInfo(veri).isDir())
        throw NkError(u"\"%1\" klasörü bulunamadı."_s.arg(veri));
    Tamamla(m_ayarlar.veriDizini);
    log(tr(u"Sıkıştırılmış dosya açılıyor"_s));
    const QString yeni = YeniDizin(m_ayarlar.veriDizini);
    // Set before the extraction, so a half-written folder goes too. It is dismissed only when the
    // swap is through.
    auto staging = qScopeGuard([&] { platform::removeTree(yeni); });
    cikar(arsiv, yeni);
    log(u"OK..."_s);
    arsiviSil.dismiss();
    QFile::remove(arsiv);
    denetle(yeni);
    degistir(yeni);
    staging.dismiss();
    log(tr(u"İşlem Tamamlandı."_s));
}

void NkOfflineAlim::cikar(const QString &arsiv, const QString &hedef) const
{
    const NkZipOkuyucu zip(arsiv);
    if (zip.Girisler().isEmpty())
        throw NkError(tr(u"Paket boş."_s));
    // All names are checked before the first write; one unknown entry refuses the whole package.
    for (const QString &entry : zip.Girisler())
        if (!GecerliGiris(entry, m_ayarlar.engine))
            throw NkError(tr(u"Paket tanınmayan bir dosya içeriyor, alınmadı: "_s) + entry);
    // Read from the live folder, so the new one stays open to the same group, under which the
    // database server works on the files.
    const std::optional<uint> grup = platform::folderGroup(klasor(m_ayarlar.veriDizini));
    if (!grup)
        throw NkError(u"\"%1\" klasörü okunamadı."_s.arg(m_ayarlar.veriDizini));
    // A file left from an earlier try would otherwise be swapped in with the package's own.
    platform::removeTree(hedef);
    for (const QString &entry : zip.Girisler()) {
        const QString target = hedef + u'/' + entry;
        const QString folder = QFileInfo(target).path();
        if (!QDir().mkpath(folder))
            throw NkError(u"\"%1\" klasörü oluşturulamadı."_s.arg(folder));
        grubaAc(folder, hedef, *grup);
        zip.Cikar(entry, target, 0660);
        // the server reads and writes it through the group, whatever the mask
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    }
}

void NkOfflineAlim::denetle(const QString &hedef) const
{
    if (m_ayarlar.engine == dbtSQLServer) {
        // backups open only as they are restored, after the swap
        dosyaYedekle(hedef);
        return;
    }
    // Opens the package's databases as they came, before the branch's own file database is copied
    // in below. Without veritabaniAc the check is skipped.
    if (m_ayarlar.veritabaniAc) {
        for (const QString &database : veritabanlari(hedef, m_ayarlar.engine)) {
            try {
                m_ayarlar.veritabaniAc(database);
            } catch (const NkError &error) {
                throw NkError(tr(u"Paketteki veritabanı açılamadı: "_s) + QDir(hedef).relativeFilePath(database) + u"\r\n"_s
                              + error.message());
            }
        }
    }
    const QString veri = klasor(m_ayarlar.veriDizini);
    const QString dosya = u"DOSYA.FDB"_s;
    // When pictures are asked for, or the branch has no such file, the package's own file database
    // stays as it is.
    if (m_ayarlar.resimIste || !QFileInfo::exists(veri + u'/' + dosya))
        return;
    // the branch keeps its own file database (pictures) over the package's, as it was
    const QString kopya = hedef + u'/' + dosya + u".tmp"_s;
    // QFile::copy does not overwrite, so a leftover must go. Copying under a temporary name keeps
    // the package's file until the copy is complete.
    QFile::remove(kopya);
    // The steps run left to right and the first failure stops the chain; the exception then makes
    // Kur remove the staging folder.
    if (!QFile::copy(veri + u'/' + dosya, kopya)
        || (QFileInfo::exists(hedef + u'/' + dosya) && !QFile::remove(hedef + u'/' + dosya))
        || !yenidenAdlandir(kopya, hedef + u'/' + dosya))
        throw NkError(u"\"%1\" kopyalanamadı."_s.arg(veri + u'/' + dosya));
    QFile::setPermissions(hedef + u'/' + dosya, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

void NkOfflineAlim::degistir(const QString &yeni) const
{
    const QString veri = klasor(m_ayarlar.veriDizini);
    const QString eski = EskiDizin(m_ayarlar.veriDizini);
    // With a server connection set, veritabanlariniAyir, dosyaKullaniliyor and veritabaniBagla are
    // called unchecked and must be set too.
    const bool sqlServer = m_ayarlar.engine == dbtSQLServer && m_ayarlar.sunucu;
    QList<QPair<QString, QString>> ayrilanlar;
    // Ends by raising, so no code after a call to it runs. The list is held by reference: whatever
    // has been detached by then is attached again, and before the detaching it is empty.
    const auto tasinamadi = [this, &ayrilanlar] {
        geriAl(ayrilanlar);
        log(tr(u"Data klasörü taşınamadı!.."_s));
        throw NkError(tr(u"Data klasörü taşınamadığı için işlem iptal edildi."_s));
    };
    if (m_ayarlar.bagliVeritabanlari)
        for (const QString &database : m_ayarlar.bagliVeritabanlari())
            if (QDir::cleanPath(database).startsWith(veri + u'/'))
                tasinamadi();
    if (sqlServer) {
        // SQL Server keeps the files of an attached database open, which would block the rename.
        // The returned pairs of name and file are the way back.
        ayrilanlar = m_ayarlar.veritabanlariniAyir(veri + u'/');
        if (m_ayarlar.dosyaKullaniliyor(veri + u'/'))
            tasinamadi();
    }
    // Frees the name for the first rename. It comes after the checks for use, so a refused run
    // keeps the previous old folder.
    if (QFileInfo::exists(eski)) {
        if (!platform::removeTree(eski)) {
            geriAl(ayrilanlar);
            const QString text = tr(u"\"%s\" dizini silinemedi!.."_s).replace(u"%s"_s, eski + u'/');
            log(text);
            throw NkError(text);
        }
        log(tr(u"\"%s\" dizini silindi."_s).replace(u"%s"_s, eski + u'/'));
    }
    log(tr(u"Data klasörü taşınıyor..."_s));
    // Written before the marker, so a folder that bears the marker also has its list of restores.
    if (sqlServer && !yuklemeListesiYaz(yeni, ayrilanlar))
        tasinamadi();
    // The last thing written into the new folder; from here a cut run is finished forwards once
    // the data folder has been renamed.
    QFile isaret(yeni + u'/' + TamamIsareti);
    if (!isaret.open(QIODevice::WriteOnly) || !isaret.flush())
        tasinamadi();
    isaret.close();
    if (!yenidenAdlandir(veri, eski))
        tasinamadi();
    // The old folder goes back under its name before tasinamadi, because the databases are
    // attached again by their former paths.
    if (!yenidenAdlandir(yeni, veri)) {
        yenidenAdlandir(eski, veri);
        tasinamadi();
    }
    QFile::remove(veri + u'/' + TamamIsareti);
    // By the time a failure is returned, geriYukle has already swapped the old folder back;
    // raising it here only tells the caller.
    if (sqlServer)
        if (const std::exception_ptr hata = geriYukle())
            std::rethrow_exception(hata);
    log(tr(u"Data klasörü taşındı..."_s));
}

// Runs while the live database is still attached, as degistir detaches it later. The backup takes
// the package's place in the staging folder and is restored with the others after the swap.
void NkOfflineAlim::dosyaYedekle(const QString &hedef) const
{
    const QString veri = klasor(m_ayarlar.veriDizini);
    if (m_ayarlar.resimIste || !m_ayarlar.sunucu || dosyaBul(veri, u"DOSYA.MDF"_s).isEmpty())
        return;
    // a backup adds itself to a file it finds, so the package's goes first
    const QString paket = dosyaBul(hedef, u"DOSYA.BCK"_s);
    if (!paket.isEmpty() && !QFile::remove(paket))
        throw NkError(u"\"%1\" silinemedi."_s.arg(paket));
    // The name is worked out from the path in the data folder, the target lies in the staging
    // folder; once swapped, the same path gives the same name again.
    m_ayarlar.sunucu->ExecuteDirect(nkSqlServerBackupStatement(
        MSSQLVeritabaniAdi(veri + u"/DOSYA.BCK"_s, m_ayarlar.aliasEki), hedef + u"/DOSYA.BCK"_s));
}

bool NkOfflineAlim::yuklemeListesiYaz(const QString &yeni, const QList<QPair<QString, QString>> &ayrilanlar) const
{
    QJsonArray yedekler;
    // Kept relative because the folder is renamed before the list is read: "001/2024/PELMAR.BCK"
    // holds under either name.
    for (const QString &yedek : veritabanlari(yeni, dbtSQLServer))
        yedekler.append(QDir(yeni).relativeFilePath(yedek));
    QJsonArray eskiler;
    for (const auto &[ad, dosya] : ayrilanlar)
        eskiler.append(QJsonArray{ad, dosya});
    QFile file(yeni + u'/' + YuklemeListesi);
    const QByteArray metin = QJsonDocument(QJsonObject{{u"yedekler"_s, yedekler}, {u"ayrilanlar"_s, eskiler}}).toJson();
    // A short write counts as failure, and degistir then stops before anything has moved.
    return file.open(QIODevice::WriteOnly) && file.write(metin) == metin.size() && file.flush();
}

// Without a list file there is nothing to restore and the result is empty, which lets Tamamla call
// it at each start. Errors come back as a value, after the old state has been put back.
std::exception_ptr NkOfflineAlim::geriYukle() const
{
    const QString veri = klasor(m_ayarlar.veriDizini);
    QFile file(veri + u'/' + YuklemeListesi);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject liste = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QStringList yuklenenler;
    QString yukleniyor;
    try {
        for (const QJsonValue &deger : liste[u"yedekler"_s].toArray()) {
            const QString yedek = veri + u'/' + deger.toString();
            yukleniyor = MSSQLVeritabaniAdi(yedek, m_ayarlar.aliasEki);
            // A listed backup that is gone was restored by an earlier, cut run. It is skipped but
            // still counted as restored, so that a later failure drops its database too.
            if (QFileInfo::exists(yedek)) {
                // a restore cut short left its database half made
                if (m_ayarlar.veritabaniVar && m_ayarlar.veritabaniVar(yukleniyor))
                    m_ayarlar.sunucu->ExecuteDirect(NkOfflinePaketSql::MssqlSil(yukleniyor));
                // The database files go beside their backup: "PELMAR.BCK" gives "PELMAR.mdf" and
                // "PELMAR_log.ldf".
                const QString govde = QFileInfo(yedek).path() + u'/' + QFileInfo(yedek).completeBaseName();
                m_ayarlar.sunucu->ExecuteDirect(
                    NkOfflinePaketSql::MssqlGeriYukle(yukleniyor, yedek, govde + u".mdf"_s, govde + u"_log.ldf"_s));
                // Removing the backup is what records the restore as done.
                QFile::remove(yedek);
            }
            yuklenenler << yukleniyor;
            yukleniyor.clear();
        }
    } catch (const std::exception &) {
        const std::exception_ptr hata = std::current_exception();
        const auto sil = [this](const QString &ad) {
            try {
                m_ayarlar.sunucu->ExecuteDirect(NkOfflinePaketSql::MssqlSil(ad));
            } catch (const std::exception &) {
                // the swap back goes on; the database is left to the administrator
            }
        };
        // Dropped before the folders are renamed, since the server holds the files of these
        // databases open.
        for (const QString &ad : std::as_const(yuklenenler))
            sil(ad);
        if (!yukleniyor.isEmpty() && m_ayarlar.veritabaniVar && m_ayarlar.veritabaniVar(yukleniyor))
            sil(yukleniyor);
        // the old folder and its databases come back
        const QString yeni = YeniDizin(m_ayarlar.veriDizini);
        // The failed folder moves aside under the staging name, which frees the data folder's name
        // for the old one.
        yenidenAdlandir(veri, yeni);
        yenidenAdlandir(EskiDizin(m_ayarlar.veriDizini), veri);
        QList<QPair<QString, QString>> ayrilanlar;
        for (const QJsonValue &deger : liste[u"ayrilanlar"_s].toArray())
            ayrilanlar.append({deger[0].toString(), deger[1].toString()});
        // Only now, as the recorded file paths point into the folder just renamed back.
        geriAl(ayrilanlar);
        platform::removeTree(yeni);
        return hata;
    }
    // Goes last: a run cut before this finds the list again and carries on with the backups still
    // there.
    QFile::remove(file.fileName());
    return {};
}

// An empty list does nothing, so on Firebird veritabaniBagla may stay unset.
void NkOfflineAlim::geriAl(const QList<QPair<QString, QString>> &ayrilanlar) const
{
    for (const auto &[ad, dosya] : ayrilanlar)
        m_ayarlar.veritabaniBagla(ad, dosya);
}
