/*
 * Lists the databases of an installation, backs up the ticked ones into a run folder and packs the
 * results into one zip archive named by its time. Satirlar is the shared state:
 * YedeklenecekleriListele fills it, DegisenleriIsaretle may change its ticks, and YedekAl walks
 * it. On Firebird, md5.ini links one run to the next: listing compares files with it, and YedekAl
 * updates it once the archive is written.
 */
#include "dblife/ZipBackup.h"

#include "core/files/RunLocks.h"
#include "core/NkBackgroundWork.h"
#include "core/NkTranslation.h"
#include "core/databases/BackupSchedule.h"
#include "core/databases/DatabaseBackup.h"
#include "core/databases/FirebirdBackupServices.h"
#include "core/sql/NkSqlLiterals.h"
#include "dblife/BackupMd5List.h"
#include "dblife/BackupProgress.h"
#include "dblife/RunFolder.h"
#include "dblife/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

using namespace Qt::StringLiterals;

namespace {
const QString stampFormat = u"yyyyMMddhhmmss"_s;

QString sqlServerEntryName(const QString &database, const QString &dbOnEki)
{
    // Each prefix is cut at most once, the installation's before PELMAR7_, because that is their
    // order in the name: with dbOnEki "AB_", "AB_PELMAR7_X01_2024_PELMAR" gives
    // "X01_2024_PELMAR.MDB".
    QString name = database.toUpper();
    for (const QString &prefix : {dbOnEki.toUpper(), u"PELMAR7_"_s}) {
        if (!prefix.isEmpty() && name.startsWith(prefix))
            name = name.mid(prefix.size());
    }
    return name + u".MDB"_s;
}

bool isOurArchive(const QFileInfo &file)
{
    static const QRegularExpression name(u"^\\d{14}\\.zip$"_s, QRegularExpression::CaseInsensitiveOption);
    if (!name.match(file.fileName()).hasMatch())
        return false;
    try {
        return NkZipOkuyucu(file.filePath()).DosyaVar(nkYedekIsareti);
    } catch (const NkError &) {
        // An archive that cannot be opened counts as foreign, so EskiYedekleriSil leaves it alone.
        return false;
    }
}
} // namespace

NkZipYedek::NkZipYedek(NkYedekOrtami ortam, NkYedekGozlemci &gozlemci)
    : m_ortam(std::move(ortam)), m_gozlemci(gozlemci)
{
}

QString NkZipYedek::md5Path() const
{
    return QDir(m_ortam.iniDizini).filePath(u"md5.ini"_s);
}

QString NkZipYedek::IbkAdi(const NkYedekSirketi &sirket, const QString &dosya, TDatabaseType motor,
                           const QString &dbOnEki)
{
    if (motor == dbtSQLServer)
        return sqlServerEntryName(dosya, dbOnEki);
    // For code X01, year 2024 and ".../pelmar.fdb" this gives "X01_2024_PELMAR.FDB.IBK"; the
    // restore splits the name at its underscores again.
    return sirket.SIRKETKODU + u'_' + sirket.CALISMA_YILI + u'_' + QFileInfo(dosya).fileName().toUpper() + u".IBK"_s;
}

void NkZipYedek::digest(NkYedekSatiri &row, const NkMd5Listesi &md5) const
{
    // A file in use gets the Kullanimda mark in place of a digest. The caller must have loaded the
    // list.
    row.MD5 = m_ortam.kullanimda(row.DOSYAADI) ? NkMd5Listesi::Kullanimda : NkMd5Listesi::DosyaMd5(row.DOSYAADI);
    row.LASTMD5 = md5.Deger(row.DOSYAADI);
}

void NkZipYedek::YedeklenecekleriListele(const std::vector<NkYedekSirketi> &sirketler)
{
    NkMd5Listesi md5(md5Path());
    md5.Yukle();
    Satirlar.clear();
    const bool firebird = m_ortam.motor != dbtSQLServer;
    for (const NkYedekSirketi &sirket : sirketler) {
        if (!firebird) {
            // Matches data files whose path begins with the company folder and year, such as
            // "C:\DATA\X01\2024%"; YOL must therefore have no trailing separator.
            const QString pattern = sirket.YOL + u'\\' + sirket.CALISMA_YILI + u'%';
            for (const QString &name : m_ortam.masterAdlar(
                     u"USE master; SELECT * FROM sys.sysdatabases WHERE FILENAME LIKE "_s + nkSqlQuoted(pattern)))
                addSystemRow(name, IbkAdi(sirket, name, m_ortam.motor, m_ortam.dbOnEki));
            continue;
        }
        const QDir year(sirket.YOL + u'/' + sirket.CALISMA_YILI);
        for (const QFileInfo &file :
             year.entryInfoList({u"*.fdb"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            NkYedekSatiri row;
            row.DOSYAADI = file.absoluteFilePath();
            row.IBKADI = IbkAdi(sirket, row.DOSYAADI, m_ortam.motor, m_ortam.dbOnEki);
            row.SONYAZMA = file.lastModified();
            digest(row, md5);
            // Rows start ticked. Only an unattended run limited to changed files unticks the equal
            // ones here; in a shown window the ticks stay as they are.
            if (m_ortam.gorunmuyor && m_ortam.sadeceDegisen)
                row.YEDEKLE = row.MD5 != row.LASTMD5;
            Satirlar.push_back(row);
        }
    }
    if (firebird) {
        addSystemRow(m_ortam.veritabaniDizini + m_ortam.adlar.SirketDBDosyaAdi, u"SIRKET.FDB.IBK"_s);
        addSystemRow(m_ortam.veritabaniDizini + m_ortam.adlar.DosyaDBDosyaAdi, u"DOSYA.FDB.IBK"_s);
    } else {
        addSystemRow(m_ortam.adlar.SirketDBAdi, u"SIRKET.MDB"_s);
        addSystemRow(m_ortam.adlar.DosyaDBAdi, u"DOSYA.MDB"_s);
    }
}

void NkZipYedek::addSystemRow(const QString &dosya, const QString &ibk)
{
    NkYedekSatiri row;
    row.DOSYAADI = dosya;
    row.IBKADI = ibk;
    // SQL Server year databases come through here too, so they also count as system rows and are
    // passed over by DegisenleriIsaretle.
    row.sistem = true;
    // Offline, a matching database is left out of the list altogether; in an unattended run
    // without resimDosyaYedekle it is listed but not ticked.
    if (dosya.toLower().contains(u"dosya"_s)) {
        if (m_ortam.offline)
            return;
        if (m_ortam.gorunmuyor && !m_ortam.resimDosyaYedekle)
            row.YEDEKLE = false;
    }
    if (m_ortam.motor != dbtSQLServer)
        row.SONYAZMA = QFileInfo(dosya).lastModified();
    Satirlar.push_back(row);
}

void NkZipYedek::DegisenleriIsaretle()
{
    NkMd5Listesi md5(md5Path());
    md5.Yukle();
    for (NkYedekSatiri &row : Satirlar) {
        // System rows have no digests to compare and keep the tick they have; on the other rows
        // the result replaces an earlier choice.
        if (row.sistem)
            continue;
        digest(row, md5);
        row.YEDEKLE = row.MD5 != row.LASTMD5;
    }
}

void NkZipYedek::backUpRow(int index, const NkCalismaKlasoru &klasor)
{
    const NkYedekSatiri &row = Satirlar[size_t(index)];
    const QString target = klasor.Dosya(row.IBKADI);
    if (m_ortam.motor == dbtSQLServer) {
        // The statement's errors pass through unchanged here; only the Firebird branch below turns
        // them into NkYedekHatasi.
        m_ortam.masterCalistir(nkSqlServerBackupStatement(row.DOSYAADI, target));
        return;
    }
    // The lock is taken inside the try, so it lasts for the whole service run, and an NkError from
    // taking it also names the database.
    try {
        // a removal of the year in another program waits; a rebuild refused meanwhile names the backup
        const auto sirketKilidi = nkCompanyLock(nkCompanyFolderOf(row.DOSYAADI), platform::FolderLock::Kind::Shared,
                                                nkTranslate(u"Yedekleme"_s));
        NkBackupService service;
        service.DatabaseName = row.DOSYAADI;
        service.BackupFile = target;
        nkServisArkadaCalistir(service, m_ortam.servis, m_gozlemci);
    } catch (const NkError &error) {
        throw NkYedekHatasi(nkTranslate(u"Veritabanı Yolu"_s) + u" : "_s + row.DOSYAADI + u'\n'
                            + nkTranslate(u"Hata Mesajı"_s) + u" : "_s + error.message());
    }
}

QString NkZipYedek::archive(const NkCalismaKlasoru &klasor, const QStringList &files, QString &yedekDizini)
{
    m_gozlemci.LogEkle(nkTranslate(u"Arşivleniyor..."_s));
    const QString marker = klasor.Dosya(nkYedekIsareti);
    QFile markerFile(marker);
    const QByteArray markerText = (nkTranslate(u"Pelmar backup zip dosyası..."_s) + u"\r\n"_s
                                   + nkTranslate(u"Bu dosyayı arşivden silmeyiniz"_s) + u"\r\n"_s)
                                      .toUtf8();
    // The flush brings out a write error still hidden in the buffer before the marker is packed.
    if (!markerFile.open(QIODevice::WriteOnly) || markerFile.write(markerText) != markerText.size()
        || !markerFile.flush())
        throw NkError(u"\"%1\" yazılamadı."_s.arg(marker));
    markerFile.close();
    if (yedekDizini.trimmed().isEmpty())
        yedekDizini = nkVarsayilanYedekDizini();
    // A folder that cannot be made is replaced by the default one, and the caller learns of it
    // through yedekDizini.
    if (!QDir().mkpath(yedekDizini)) {
        yedekDizini = nkVarsayilanYedekDizini();
        QDir().mkpath(yedekDizini);
    }
    // The clock is read again, so the archive carries the time the backups ended, not the run
    // folder's start time. The restore reads the backup time from this name.
    const QString target =
        QDir(yedekDizini).filePath(m_ortam.saat().toString(stampFormat) + u".zip"_s);
    // The lambda captures by reference, so the call must not return before the work is done.
    nkRunInBackground([&] { nkZipYaz(target, klasor.Ad(), QStringList(files) << marker); });
    return target;
}

QString NkZipYedek::YedekAl(QString &yedekDizini)
{
    const NkCalismaKlasoru klasor(m_ortam.programDizini, m_ortam.saat().toString(stampFormat),
                                  m_ortam.veritabaniDizini);
    const bool firebird = m_ortam.motor != dbtSQLServer;
    std::map<QString, bool> inUse; // the year databases archived, and whether they were in use
    QStringList files;
    for (int i = 0; i < int(Satirlar.size()); ++i) {
        NkYedekSatiri &row = Satirlar[size_t(i)];
        if (!row.YEDEKLE)
            continue;
        row.YEDEKLENIYOR = true;
        m_gozlemci.SatirYedekleniyor(i, true);
        m_gozlemci.LogEkle(row.DOSYAADI + u' ' + nkTranslate(u"yedekleniyor."_s));
        // Asked before the backup, while the answer still concerns other programs and not the
        // backup's own attachment.
        if (firebird && !row.sistem)
            inUse[row.DOSYAADI] = m_ortam.kullanimda(row.DOSYAADI);
        backUpRow(i, klasor);
        files << klasor.Dosya(row.IBKADI);
        row.YEDEKLENIYOR = false;
        m_gozlemci.SatirYedekleniyor(i, false);
    }
    // Nothing is recorded before this returns: an exception from a backup or from the archive
    // leaves the last backup time and md5.ini as they were.
    const QString target = archive(klasor, files, yedekDizini);
    m_gozlemci.LogEkle(nkTranslate(u"Yedekleme işlemi tamamlandı..."_s));
    if (m_ortam.sonYedekKaydet)
        m_ortam.sonYedekKaydet(m_ortam.saat());
    if (firebird) {
        NkMd5Listesi md5(md5Path());
        // The stored list is loaded first and only this run's files are set in it. A file in use
        // before its backup or now gets an empty digest, since its content may differ from what
        // was archived.
        md5.Yukle();
        // taken now: the backup's own attachment rewrites the file's header
        for (const auto &[file, wasInUse] : inUse)
            md5.DegerAyarla(file, wasInUse || m_ortam.kullanimda(file) ? QString() : NkMd5Listesi::DosyaMd5(file));
        md5.Kaydet();
    }
    return target;
}

void NkZipYedek::EskiYedekleriSil(const QString &yedekDizini, int enFazla)
{
    // A limit of zero or less removes nothing.
    if (enFazla <= 0)
        return;
    QStringList archives;
    for (const QFileInfo &file : QDir(yedekDizini).entryInfoList({u"*.zip"_s}, QDir::Files)) {
        if (isOurArchive(file))
            archives << file.filePath();
    }
    // The names are 14-digit times in one folder, so text order is age order, oldest first. With 5
    // archives and a limit of 3, the loop removes indexes 0 and 1.
    archives.sort(Qt::CaseInsensitive);
    for (qsizetype i = 0; i + enFazla < archives.size(); ++i)
        QFile::remove(archives[i]);
}
