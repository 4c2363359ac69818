#pragma once
#include "core/NkErrors.h"
#include "core/db/DatabaseType.h"
#include "core/files/DatabaseLayout.h"
#include "dblife/ServiceRun.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class NkCalismaKlasoru;
class NkMd5Listesi;
class NkYedekGozlemci;

// The marker entry every archive of this program holds.
inline const QString nkYedekIsareti = QStringLiteral("zovorazavivu.ver");

// A Firebird backup failed: the run stopped before its archive.
class NkYedekHatasi : public NkError
{
public:
    using NkError::NkError;
};

// A company, its latest working year and its folder (YOL, without a
// trailing separator).
struct NkYedekSirketi
{
    QString SIRKETKODU;
    QString CALISMA_YILI;
    QString YOL;
};

// One row of the backup list.
struct NkYedekSatiri
{
    bool YEDEKLE = true;
    QString DOSYAADI; // Firebird: the file's path; SQL Server: the database's name
    QString IBKADI;   // the entry's file name in the archive
    QDateTime SONYAZMA;
    bool YEDEKLENIYOR = false;
    QString MD5;
    QString LASTMD5;
    bool sistem = false; // SIRKET or DOSYA: carries no digest
};

// What a run needs of its surroundings.
struct NkYedekOrtami
{
    TDatabaseType motor = dbtFirebird;
    NkServisGirisi servis;    // the password is the general component's DBPassword
    QString programDizini;    // holds TEMP/
    QString iniDizini;        // holds md5.ini
    QString veritabaniDizini; // with a trailing "/"
    QString dbOnEki;          // SQL Server name prefix
    NkDatabaseNames adlar;    // SirketDBAdi and DosyaDBAdi on SQL Server
    bool offline = false;
    // An instance that is not shown applies the unattended rules.
    bool gorunmuyor = false;
    bool sadeceDegisen = false;
    bool resimDosyaYedekle = false;
    // The master connection (SQL Server): a query's NAME column, a statement.
    std::function<QStringList(const QString &)> masterAdlar;
    std::function<void(const QString &)> masterCalistir;
    // Whether another program has the file open.
    std::function<bool(const QString &)> kullanimda;
    // Writes the last backup time into the settings store and saves it.
    std::function<void(const QDateTime &)> sonYedekKaydet;
    std::function<QDateTime()> saat = [] { return QDateTime::currentDateTime(); };
};

// The backup of every database of the installation into one zip archive.
class NkZipYedek
{
public:
    NkZipYedek(NkYedekOrtami ortam, NkYedekGozlemci &gozlemci);

    std::vector<NkYedekSatiri> Satirlar;

    // Rebuilds the list: the databases of each company's latest year, then
    // SIRKET and DOSYA.
    void YedeklenecekleriListele(const std::vector<NkYedekSirketi> &sirketler);
    // Recomputes the digests and ticks the rows whose file changed.
    void DegisenleriIsaretle();
    // Backs up the ticked rows and archives them into `yedekDizini` (set to
    // the folder used). Returns the archive's path. A Firebird failure raises
    // NkYedekHatasi, an archive failure NkError; neither moves the last
    // backup time nor md5.ini.
    QString YedekAl(QString &yedekDizini);
    // Keeps the `enFazla` newest archives of this program in the folder.
    static void EskiYedekleriSil(const QString &yedekDizini, int enFazla);

    // The name of a year database's entry.
    static QString IbkAdi(const NkYedekSirketi &sirket, const QString &dosya, TDatabaseType motor,
                          const QString &dbOnEki);

private:
    void addSystemRow(const QString &dosya, const QString &ibk);
    void digest(NkYedekSatiri &row, const NkMd5Listesi &md5) const;
    void backUpRow(int index, const NkCalismaKlasoru &klasor);
    QString archive(const NkCalismaKlasoru &klasor, const QStringList &files, QString &yedekDizini);
    QString md5Path() const;

    NkYedekOrtami m_ortam;
    NkYedekGozlemci &m_gozlemci;
};
