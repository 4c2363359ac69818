#pragma once
#include "core/databases/SqlServerRegistry.h"
#include "core/db/DatabaseType.h"
#include "core/db/NkAdConnection.h"
#include "offline/NkOfflinePaketBaglami.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class NkOfflinePaketHatti;
class TD_Offline;
class TNkAdQuery;
class TNkGenelCmp;

// What the centre's settings and connections say, copied on the main thread
// before a build starts: the worker reads nothing shared.
struct NkOfflinePaketAyarlari
{
    TDatabaseType engine = dbtFirebird;
    // The real company database's connection (driver and parameters); every
    // other connection of the build is made from it.
    QString driverName = QStringLiteral("IB");
    NkConnectionParams sirketParams;
    // SQL Server: the instance, whose master database takes the backups,
    // restores, drops and detaches.
    NkSqlServerLogin sqlServerLogin;
    QString dbUserName; // the database administrator
    QString dbPassword;
    QString charSet;
    QString collation;
    bool unicode = false; // DB_UNICODE: the column types of SQL Server
    // Finished zips are left here (the downloads serve them from there).
    QString tempFolder;
    // The package folders are made here; the temporary folder when empty.
    QString calismaKlasoru;
    // Makes a folder the database server can write into (its copies and
    // backups land there); a plain folder when not set.
    std::function<void(const QString &folder)> klasorAc;
    bool debugMode = false; // DEBUGMODE of the administrator store
    // The real database of a kind ("pelmardb", "gmuhasebedb", "dosyadb") of
    // the company's year (the file database: of no company).
    std::function<QString(const QString &kind, const NkOfflineSirket &sirket)> veritabaniYolu;
    // Makes an empty database of a kind at the path (SQL Server: its data
    // file), at the program's structure version, for the company's year;
    // returns what a connection names: the path, or the SQL Server database.
    std::function<QString(const QString &path, const QString &kind, const NkOfflineSirket &sirket,
                          const QString &onEk)>
        veritabaniOlustur;
};

// The centre's answer to OFFLINEDBGONDER, run on a worker thread of its own:
// copies of the company and file databases and, for every company the user
// may take offline, its latest year's ERP and general-ledger databases filled
// within his rights, zipped and announced to the requesting connection.
class NkOfflinePaketHazirlayici
{
public:
    // Where the build's reply lines go.
    struct Cikis
    {
        std::function<void(QStringView name, const QString &value)> satir;
        // The finished zip, announced with its size.
        std::function<void(const QString &zipPath, qint64 size)> duyur;

        // To the requesting connection.
        static Cikis Hat(std::shared_ptr<NkOfflinePaketHatti> hat);
    };

    NkOfflinePaketHazirlayici(NkOfflinePaketAyarlari ayarlar, NkOfflinePaketIstegi istek, Cikis cikis);
    ~NkOfflinePaketHazirlayici();

    // The whole build; raises nothing: a failure is the client's |ERROR line.
    void Calistir();

    // Queues a reply line for the client.
    void PaketSatirGonder(const QString &value, QStringView name);
    // A step of the build into the error log under DEBUGMODE.
    void PaketIzYaz(const QString &step);

private:
    void build();
    void companyCopy();
    void fileDatabaseCopy(const NkOfflineSirket &sirket);
    void companyDatabases(NkOfflineSirket &sirket);
    // Raises the message naming the company, the year and the structure
    // update when the year's ERP or general-ledger database stands below the
    // program's structure.
    void requireYearStructure(const NkOfflineSirket &sirket) const;
    void generalLedger(const NkOfflineSirket &sirket);
    void pruneCompany(const NkOfflineSirket &sirket);
    void pruneCopy();
    // OFFLINE_VERIGOND's receive time (`copied`: when the copies were
    // complete) and the OFFLINE_LOG row, once the zip is made.
    void logRows(qint64 sirketKodu, const QDateTime &copied);
    QString zip();
    void cleanUp();
    bool sqlServer() const { return m_ayarlar.engine == dbtSQLServer; }
    // A database file of the package: ".FDB", or SQL Server's ".MDF".
    QString veritabaniDosyasi(const QString &entryStem);
    // The copy of a real database from its backup; the backup file is not kept.
    QString kopyala(const QString &real, const QString &entryStem, const QString &sqlServerName,
                    const QString &sqlServerDataEntry);
    // SQL Server: a copy becomes the package's backup file and leaves the server.
    void paketle(const QString &database, const QString &entryStem);
    // SQL Server: every database whose files lie in the package folder.
    void ayir();
    NkSqlServerRegistry &sunucu();
    QString subeListesi(qint64 sirketKodu);
    void readAyar(NkOfflineSirket &sirket);
    // A file of the package under its name in the archive; its folder made.
    QString paketDosyasi(const QString &entryName);
    void msg(const QString &text);
    void run(TNkAdConnection &connection, const QString &sql);
    std::unique_ptr<TNkAdConnection> connectionTo(const QString &database) const;

    NkOfflinePaketAyarlari m_ayarlar;
    NkOfflinePaketIstegi m_istek;
    Cikis m_cikis;
    QDateTime m_start;
    QString m_name;
    QString m_folder; // the package folder, "/" at the end
    std::unique_ptr<TNkGenelCmp> m_genel;
    std::unique_ptr<TD_Offline> m_dm;
    QString m_sirketKopyasi;
    QString m_dosyaKopyasi;
    std::unique_ptr<NkSqlServerRegistry> m_sunucu;
};
