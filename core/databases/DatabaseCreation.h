#pragma once
#include "core/NkSettings.h"
#include "core/databases/SqlServerRegistry.h"
#include "core/db/DatabaseType.h"
#include "core/files/ScriptArchive.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <functional>

class TNkAdConnection;

// Creation of an empty database with its full structure from a creation
// script (a named part of the engine's script archive). Firebird: the script
// creates its own database and isql runs it, stopping at the first error.
// SQL Server: CREATE DATABASE with fixed file sizes, then the script. On both
// engines the commands and the outcome are appended to "MetaCreateResult.Ini".
// A creation that fails or outlives its time-out removes what it had made.

// Held for the whole of every creation: the Firebird path writes fixed file
// names into the program folder.
QMutex &nkCreationLock();

struct NkCreationSettings
{
    TDatabaseType databaseType = dbtFirebird;
    QString programDizini;   // where "DB.md" is written
    QString iniDizini;       // where "MetaCreateResult.Ini" grows
    QString utilsDizini;     // fills "[UTILSPATH]"
    QString firebirdHost = QStringLiteral("localhost"); // "host" or "host/port"
    QString isqlProgram = QStringLiteral("isql-fb");
    QString password;        // SYSDBA's, for isql and the check afterwards
    NkSqlServerLogin sqlServerLogin;
    QString aliasAddition;   // DBALIAS_ADDITION
    bool unicode = false;    // DB_UNICODE
    int timeoutSeconds = std::atoi(NkSettingKeys::CreationTimeout.defaultValue);
    // The named part of an archive ("mtsFB.azt", "mtsMS.azt"), as lines.
    std::function<QStringList(const QString &archive, const QString &part)> archivePart = &ArsivParcaOku;
};

// Script texts, exposed for their tests.
// Fills the placeholders of a Firebird part and adds the base objects after
// its CREATE DATABASE statement. `serverPrefix` ("host:") goes before the folder.
QString nkFirebirdCreationScript(const QString &part, const QString &dosyaAdi, const QString &karakterSeti,
                                 const QString &collation, const QString &serverPrefix);
// [OnEk_][DBALIAS_ADDITION_]PELMAR7[_SirketKodu][_CalismaYili]_FILENAME
QString nkSqlServerCreationName(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                                const QString &aliasAddition, const QString &onEk);
QString nkSqlServerCreateDatabaseStatement(const QString &name, const QString &dosyaAdi, const QString &collation);
// Every VARCHAR becomes NVARCHAR while a written NVARCHAR stays single (DB_UNICODE).
QString nkUnicodeTypes(const QString &text);
QString nkSqlServerCreationScript(const QString &part, const QString &name, bool unicode, const QString &utilsDizini);
// The log file beside a data file: its name without extension + "_log.ldf".
QString nkSqlServerLogFile(const QString &dataFile);

class NkDatabaseCreator
{
public:
    explicit NkDatabaseCreator(NkCreationSettings settings);

    // Raises on any failure; a half-made database is removed again.
    void VeritabaniOlustur(const QString &DosyaAdi, const QString &SirketKodu, const QString &CalismaYili,
                           const QString &ArsivParca, const QString &KarakterSeti, const QString &Collation,
                           const QString &OnEk);

    // Whether the Firebird database at the file is one a creation cut short
    // left (a run of an earlier version, killed while it made the database in
    // its place): it lacks one of the base objects made first or anything the
    // part makes, and none of its tables holds a row. A database the server does not
    // open, or one that holds anything, is never taken for one; SQL Server's
    // are not judged.
    bool YarimKalmis(const QString &DosyaAdi, const QString &ArsivParca);

private:
    void createFirebird(const QString &dosyaAdi, const QString &arsivParca, const QString &karakterSeti,
                        const QString &collation, const QDeadlineTimer &deadline);
    void createSqlServer(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                         const QString &arsivParca, const QString &collation, const QString &onEk,
                         const QDeadlineTimer &deadline);
    void runIsql(const QString &script, const QString &dosyaAdi, const QDeadlineTimer &deadline);
    // Fills the new database from the script; raises when a statement fails.
    void runSqlServerScript(TNkAdConnection &connection, const QString &name, const QString &script,
                            const QDeadlineTimer &deadline);
    QString timedOut() const;
    void verifyFirebird(const QString &dosyaAdi);
    void configureFirebird(TNkAdConnection &connection, const QString &dosyaAdi) const;
    bool firebirdHalfMade(TNkAdConnection &connection, const QString &arsivParca);
    QString serverPrefix() const;

    NkCreationSettings m_settings;
};
