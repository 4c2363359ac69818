/*
 * Creates a new, empty database from a part of a script archive, under Firebird or SQL Server.
 * VeritabaniOlustur takes the process-wide lock, starts the deadline and branches. The Firebird
 * path builds one script with the base objects woven in, hands it to isql and then opens the
 * result to check it. The SQL Server path creates the database from master and runs the script
 * statement by statement on a connection to it. Both write to the same spool file and try to
 * remove what a failed creation left. YarimKalmis stands apart: it judges a Firebird file that
 * already exists.
 */
#include "core/databases/DatabaseCreation.h"

#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkNextRow.h"
#include "core/db/NkSqlNames.h"
#include "core/db/NkSqlScript.h"
#include "core/sql/NkSqlIdentifiers.h"
#include "core/sql/NkSqlLiterals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString creationCrlf = u"\r\n"_s;

// Later occurrences stay as they are, and a text without the mark comes back unchanged.
QString replaceFirst(QString text, const QString &what, const QString &with)
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), with);
    return text;
}

// Both separators count, whichever comes last, and the separator stays on the folder:
// "C:\Data\x.fdb" gives "C:\Data\". A bare file name gives an empty folder, so folder plus file
// name is the path again in either case.
QString folderOf(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString fileNameOf(const QString &path) { return path.mid(folderOf(path).size()); }

QString withoutExtension(const QString &path)
{
    // A dot counts only behind the folder part: in "C:\a.b\x" the dot is at 4 and the folder ends
    // at 6, so the path stays whole.
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > folderOf(path).size() - 1 && dot >= 0 ? path.left(dot) : path;
}

// End of the part's CREATE DATABASE statement: the base objects follow it.
qsizetype endOfCreateDatabase(const QString &script)
{
    static const QRegularExpression create(u"^\\s*CREATE\\s+DATABASE\\b"_s,
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = create.match(script);
    if (!match.hasMatch())
        return -1;
    // The first semicolon after the match is taken as the end, so the statement may not hold one
    // inside a literal. The result is the position just behind it, or -1 when the statement or its
    // semicolon is missing.
    const qsizetype semicolon = script.indexOf(u';', match.capturedStart());
    return semicolon < 0 ? -1 : semicolon + 1;
}

QString isqlFailure(const QString &output)
{
    // One matching line is enough to return the whole output, since the lines around it tell which
    // statement failed. An empty result means no failure was recognised.
    static const QRegularExpression error(u"^(Statement failed|SQLSTATE|Use CONNECT or CREATE DATABASE|"
                                          "Dynamic SQL Error|unsuccessful metadata update|.*\\berror\\b)"_s,
                                          QRegularExpression::MultilineOption
                                              | QRegularExpression::CaseInsensitiveOption);
    return error.match(output).hasMatch() ? output.trimmed() : QString();
}

void appendSpool(const QString &file, const QString &text)
{
    // A spool that cannot be opened is passed over: logging must not stop a creation.
    QFile spool(file);
    if (spool.open(QIODevice::Append | QIODevice::Text))
        spool.write(text.toUtf8());
}

// Every creation's commands and outcome accumulate here.
QString spoolFile(const NkCreationSettings &settings)
{
    return QDir(settings.iniDizini).filePath(u"MetaCreateResult.Ini"_s);
}

QString creationFailed(const QString &detail)
{
    return nkTranslate(u"Veritabanı oluşturma sırasında hata meydana geldi."_s) + creationCrlf + detail;
}

void reconnect(TNkAdConnection &connection, const NkSqlServerLogin &login, const QString &database)
{
    // The same connection object moves between master and the new database, so it is closed before
    // its settings change.
    connection.Close();
    nkConfigureSqlServerConnection(connection, login, database);
    connection.Open();
}

bool collationKnown(TNkAdConnection &connection, const QString &collation)
{
    QSqlQuery known(connection.Database());
    known.prepare(u"SELECT COUNT(*) FROM sys.fn_helpcollations() WHERE name = ?"_s);
    known.addBindValue(collation);
    // A query that fails counts as an unknown collation, which stops the creation before CREATE
    // DATABASE.
    return known.exec() && nkNextRow(known) && known.value(0).toInt() > 0;
}

// Drops a database whose creation failed, with any session still on it;
// returns what kept it from going (empty when it is gone), for the message.
QString dropHalfMade(TNkAdConnection &connection, const NkSqlServerLogin &login, const QString &name)
{
    // This runs while another failure is being handled, so its own failure comes back as text
    // instead of an exception that would hide the first one.
    try {
        // A database cannot be dropped while a session uses it. This connection leaves for master
        // first; SINGLE_USER WITH ROLLBACK IMMEDIATE then ends the others.
        reconnect(connection, login, u"master"_s);
        connection.ExecuteDirect(u"ALTER DATABASE %1 SET SINGLE_USER WITH ROLLBACK IMMEDIATE"_s.arg(
            nkQuoteSqlServerName(name)));
        connection.ExecuteDirect(u"DROP DATABASE "_s + nkQuoteSqlServerName(name));
        connection.Close();
        return {};
    } catch (...) {
        return creationCrlf + nkDescribe(std::current_exception()).message;
    }
}

} // namespace

QMutex &nkCreationLock()
{
    // The mutex is not recursive: a caller that already holds it must not call VeritabaniOlustur,
    // which locks it itself.
    static QMutex lock;
    return lock;
}

QString nkFirebirdCreationScript(const QString &part, const QString &dosyaAdi, const QString &karakterSeti,
                                 const QString &collation, const QString &serverPrefix)
{
    QString script = replaceFirst(part, u"|path|"_s, serverPrefix + folderOf(dosyaAdi));
    script.replace(u"|charset|"_s, karakterSeti);
    // This goes before |collation| is filled in. For PXW_TURK_CI_AI the base is PXW_TURK; put in
    // earlier, it would be turned into the full collation name here as well.
    script.replace(u"PXW_TURK"_s, collation);
    script = replaceFirst(script, u"|collation|"_s, nkCollationBase(collation));
    script.replace(u"WIN1254"_s, karakterSeti);
    // An empty archive part also ends here, before isql is started or a file is made.
    const qsizetype end = endOfCreateDatabase(script);
    if (end < 0)
        throw NkError(creationFailed(u"Oluşturma betiğinde CREATE DATABASE bulunamadı."_s));
    // The base objects go in directly behind the committed CREATE DATABASE, so that the rest of
    // the part can use the collation, SP_GEN_ID and the server functions. The closing COMMIT makes
    // the result independent of whether the part ends with its own.
    return script.left(end) + u"\nCOMMIT;\n"_s + nkFirebirdBaseIsqlText(karakterSeti, collation) + script.mid(end)
        + u"\nCOMMIT;\n"_s;
}

QString nkSqlServerCreationName(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                                const QString &aliasAddition, const QString &onEk)
{
    // Code "01", year "2024" and file "C:\Data\firma.mdf" end the name in "_01_2024_FIRMA". An
    // empty code or year drops out together with its underscore. The alias addition goes in front,
    // and onEk in front of that.
    QString name = u"PELMAR7%1%2_%3"_s.arg(sirketKodu.isEmpty() ? QString() : u'_' + sirketKodu,
                                           calismaYili.isEmpty() ? QString() : u'_' + calismaYili,
                                           withoutExtension(fileNameOf(dosyaAdi)).toUpper());
    if (!aliasAddition.trimmed().isEmpty())
        name = aliasAddition.trimmed() + u'_' + name;
    if (!onEk.isEmpty())
        name = onEk + u'_' + name;
    return name;
}

// "C:\Data\x.mdf" gives "C:\Data\x_log.ldf", beside the data file.
QString nkSqlServerLogFile(const QString &dataFile) { return withoutExtension(dataFile) + u"_log.ldf"_s; }

QString nkSqlServerCreateDatabaseStatement(const QString &name, const QString &dosyaAdi, const QString &collation)
{
    // The collation stands bare in the statement, without quotes, so only letters, digits and
    // underscores are let through.
    static const QRegularExpression plain(u"^[A-Za-z0-9_]+$"_s);
    if (!plain.match(collation).hasMatch())
        throw NkError(u"Geçersiz collation: \"%1\""_s.arg(collation));
    // The logical names d and d_log are the ones a restore moves the files by; changing them here
    // breaks restoring to another place.
    return u"CREATE DATABASE %1 ON  PRIMARY ( NAME = N'd', FILENAME = N%2 , SIZE = 5120KB , FILEGROWTH = 4096KB )  "
           "LOG ON( NAME = N'd_log', FILENAME = N%3 , SIZE = 4096KB , FILEGROWTH = 10%)  COLLATE %4"_s
        .arg(nkQuoteSqlServerName(name), nkSqlQuoted(dosyaAdi), nkSqlQuoted(nkSqlServerLogFile(dosyaAdi)),
             collation);
}

QString nkUnicodeTypes(const QString &text)
{
    QString result = text;
    // Existing NVARCHARs are hidden behind a placeholder first, or the next step would make them
    // NNVARCHAR. "VARCHAR(20), NVARCHAR(5)" becomes "VARCHAR(20), NNVVCC(5)", then "NVARCHAR(20),
    // NNVVCC(5)", then both are NVARCHAR. The search is case-sensitive, so lower-case types stay.
    result.replace(u"NVARCHAR"_s, u"NNVVCC"_s);
    result.replace(u"VARCHAR"_s, u"NVARCHAR"_s);
    result.replace(u"NNVVCC"_s, u"NVARCHAR"_s);
    return result;
}

QString nkSqlServerCreationScript(const QString &part, const QString &name, bool unicode, const QString &utilsDizini)
{
    QStringList base;
    // Each base statement gets its own batch, because CREATE PROCEDURE must be the first statement
    // of one. They precede the part, which may use them.
    for (const QString &statement : nkSqlServerBaseStatements())
        base << statement << u"GO"_s;
    QString script = QStringList{u"USE "_s + nkQuoteSqlServerName(name) + u';', u"GO"_s}.join(creationCrlf) + creationCrlf
        + base.join(creationCrlf) + creationCrlf + part;
    if (unicode) {
        script = nkUnicodeTypes(script);
        // NVARCHAR(n) allows at most 4000 characters, where VARCHAR(n) allows 8000, so a length of
        // 5000 would be refused after the change of type.
        script.replace(u"5000"_s, u"4000"_s);
    }
    // The path goes in after the Unicode replacements, so they cannot alter it.
    script = replaceFirst(script, u"[UTILSPATH]"_s, utilsDizini);
    // SQL Server stores these two settings with each procedure when it is created. They hold for
    // the session, so the whole script has to run on one connection.
    return QStringList{u"SET ANSI_NULLS ON;"_s, u"GO"_s, u"SET QUOTED_IDENTIFIER ON;"_s, u"GO"_s, QString()}.join(creationCrlf)
        + creationCrlf + script;
}

NkDatabaseCreator::NkDatabaseCreator(NkCreationSettings settings) : m_settings(std::move(settings)) {}

void NkDatabaseCreator::VeritabaniOlustur(const QString &DosyaAdi, const QString &SirketKodu,
                                          const QString &CalismaYili, const QString &ArsivParca,
                                          const QString &KarakterSeti, const QString &Collation, const QString &OnEk)
{
    QMutexLocker locker(&nkCreationLock());
    // The time starts once the lock is held; waiting for another creation does not use it up.
    const QDeadlineTimer deadline(std::chrono::seconds(m_settings.timeoutSeconds));
    if (m_settings.databaseType == dbtSQLServer)
        createSqlServer(DosyaAdi, SirketKodu, CalismaYili, ArsivParca, Collation, OnEk, deadline);
    else
        createFirebird(DosyaAdi, ArsivParca, KarakterSeti, Collation, deadline);
}

QString NkDatabaseCreator::serverPrefix() const
{
    // Host "srv/3050" gives "srv/3050:", which turns the folder into a server path. Without a host
    // the path stays local.
    return m_settings.firebirdHost.isEmpty() ? QString() : m_settings.firebirdHost + u':';
}

QString NkDatabaseCreator::timedOut() const
{
    return nkTranslate(u"Veritabanı %1 saniye içinde oluşturulamadı; işlem durduruldu."_s)
        .arg(m_settings.timeoutSeconds);
}

void NkDatabaseCreator::createFirebird(const QString &dosyaAdi, const QString &arsivParca,
                                       const QString &karakterSeti, const QString &collation,
                                       const QDeadlineTimer &deadline)
{
    // An existing file is refused outside the try below, whose handler deletes dosyaAdi; otherwise
    // a name clash would cost the existing database.
    if (QFileInfo::exists(dosyaAdi))
        throw NkError(creationFailed(u"Veritabanı dosyası zaten var: %1"_s.arg(dosyaAdi)));
    const QString part = m_settings.archivePart(u"mtsFB.azt"_s, arsivParca).join(creationCrlf);
    const QString script = nkFirebirdCreationScript(part, dosyaAdi, karakterSeti, collation, serverPrefix());
    const QString spool = spoolFile(m_settings);
    // The script is spooled before it runs, so it can be read even when the run is cut off.
    appendSpool(spool, script + creationCrlf);
    try {
        runIsql(script, dosyaAdi, deadline);
        verifyFirebird(dosyaAdi);
    } catch (...) {
        QFile::remove(dosyaAdi);
        appendSpool(spool, u"-- "_s + nkTranslate(u"Veritabanı oluşturulamadı : "_s) + dosyaAdi + creationCrlf);
        throw;
    }
    appendSpool(spool, u"-- "_s + nkTranslate(u"Veritabanı oluşturuldu : "_s) + dosyaAdi + creationCrlf);
}

void NkDatabaseCreator::runIsql(const QString &script, const QString &dosyaAdi, const QDeadlineTimer &deadline)
{
    // The file name is fixed, so two creations at once would overwrite each other's script; the
    // lock in VeritabaniOlustur prevents that within the process. The guard deletes the file on
    // every way out.
    const QString scriptFile = QDir(m_settings.programDizini).filePath(u"DB.md"_s);
    const auto removeScript = qScopeGuard([&scriptFile] { QFile::remove(scriptFile); });
    {
        // The inner block closes the file before isql reads it.
        QFile file(scriptFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw NkError(creationFailed(u"\"%1\" yazılamadı."_s.arg(scriptFile)));
        // a script cut short by a full disk would make a database short of its structure
        const QByteArray bytes = script.toUtf8();
        if (file.write(bytes) != bytes.size() || !file.flush())
            throw NkError(creationFailed(u"\"%1\" yazılamadı: %2"_s.arg(scriptFile, file.errorString())));
    }
    QProcess isql;
    // the password travels in the environment, never on the command line
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"ISC_USER"_s, u"SYSDBA"_s);
    environment.insert(u"ISC_PASSWORD"_s, m_settings.password);
    isql.setProcessEnvironment(environment);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // nothing may wait for an answer typed in
    isql.setStandardInputFile(QProcess::nullDevice());
    // -b stops at the first error instead of running on with a structure that has gaps, and -ch
    // UTF8 matches the encoding the script was written in.
    isql.start(m_settings.isqlProgram, {u"-q"_s, u"-b"_s, u"-ch"_s, u"UTF8"_s, u"-i"_s, scriptFile});
    if (!isql.waitForStarted())
        throw NkError(creationFailed(u"%1 çalıştırılamadı."_s.arg(m_settings.isqlProgram)));
    // waitForFinished takes -1 as no limit, so the value is kept at 0 or above.
    const int remaining = int(std::max<qint64>(deadline.remainingTime(), 0));
    // waitForFinished also returns false for a process that has already ended, so the state
    // decides whether this is a timeout.
    if (!isql.waitForFinished(remaining) && isql.state() != QProcess::NotRunning) {
        isql.kill();
        // The killed process is waited for, so that it no longer holds the database file when
        // createFirebird deletes it.
        isql.waitForFinished();
        throw NkError(creationFailed(dosyaAdi + creationCrlf + timedOut()));
    }
    const QString output = QString::fromUtf8(isql.readAll());
    // Any one of the three signs fails the creation; the output is searched too, in case isql
    // reports an error but exits with 0.
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 || !isqlFailure(output).isEmpty())
        throw NkError(creationFailed(dosyaAdi + creationCrlf + output.trimmed()));
}

void NkDatabaseCreator::configureFirebird(TNkAdConnection &connection, const QString &dosyaAdi) const
{
    connection.SetDriverName(u"IB"_s);
    // "srv/3050" splits into server and port; without a slash value(1) is empty rather than out of
    // range.
    const QStringList host = m_settings.firebirdHost.split(u'/');
    connection.Params().SetValue(u"Server"_s, host.value(0));
    connection.Params().SetValue(u"Port"_s, host.value(1));
    connection.Params().SetValue(u"Database"_s, dosyaAdi);
    connection.Params().SetValue(u"User_Name"_s, u"SYSDBA"_s);
    connection.Params().SetValue(u"Password"_s, m_settings.password);
}

void NkDatabaseCreator::verifyFirebird(const QString &dosyaAdi)
{
    TNkAdConnection connection;
    configureFirebird(connection, dosyaAdi);
    connection.Open();
    QSqlQuery query(connection.Database());
    // An increment of 0 reads the generator without moving it, and the call shows that the file
    // opens and SP_GEN_ID works.
    const QString check = u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s;
    if (!query.exec(check) || !query.next())
        throw NkError(creationFailed(dosyaAdi + creationCrlf + query.lastError().text()));
    // The query is ended first, so that no open result is left when the connection closes.
    query.finish();
    connection.Close();
}

bool NkDatabaseCreator::YarimKalmis(const QString &DosyaAdi, const QString &ArsivParca)
{
    // The answer is true only for an existing Firebird file that lacks expected objects and holds
    // no rows; in doubt it is false.
    if (m_settings.databaseType == dbtSQLServer || !QFileInfo::exists(DosyaAdi))
        return false;
    try {
        TNkAdConnection connection;
        configureFirebird(connection, DosyaAdi);
        connection.Open();
        return firebirdHalfMade(connection, ArsivParca);
    } catch (const NkError &) {
        // what cannot be looked into stays as it is
        return false;
    }
}

// The creation commits the base objects one step after another, the trigger of
// GEN_IDT last, then runs its part in order; nothing it makes writes a row.
bool NkDatabaseCreator::firebirdHalfMade(TNkAdConnection &connection, const QString &arsivParca)
{
    // Returns the first column of every row, trimmed because system tables may pad names with
    // blanks. A failed query throws, which YarimKalmis turns into false.
    const auto names = [&connection](const QString &sql) {
        QSqlQuery query(connection.Database());
        if (!query.exec(sql))
            throw NkError(query.lastError().text());
        QStringList found;
        while (nkNextRow(query, sql))
            found << query.value(0).toString().trimmed();
        return found;
    };
    // "CREATE UNIQUE INDEX IX_A ON T" yields IX_A. Only statements that begin a line count.
    static const QRegularExpression created(
        u"^\\s*CREATE\\s+(?:UNIQUE\\s+|ASC\\w*\\s+|DESC\\w*\\s+)*(?:TABLE|INDEX|GENERATOR|SEQUENCE|DOMAIN|VIEW|"
        "PROCEDURE|TRIGGER)\\s+(\\w+)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // the base objects' first and last, then what the part makes
    QStringList wanted{u"SP_GEN_ID"_s, u"GEN_IDT_GENERATOR"_s};
    const QString part = m_settings.archivePart(u"mtsFB.azt"_s, arsivParca).join(u'\n');
    // Firebird stores unquoted names in upper case, so the comparison needs them that way.
    for (const QRegularExpressionMatch &match : created.globalMatch(part))
        wanted << match.captured(1).toUpper();
    // All kinds go into one list, since only names are compared: a wanted name counts as present
    // whatever kind of object carries it.
    const QStringList present =
        names(u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS UNION ALL SELECT RDB$INDEX_NAME FROM RDB$INDICES "
              "UNION ALL SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS UNION ALL SELECT RDB$FIELD_NAME FROM "
              "RDB$FIELDS UNION ALL SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES UNION ALL SELECT "
              "RDB$TRIGGER_NAME FROM RDB$TRIGGERS"_s);
    const bool whole = std::all_of(wanted.cbegin(), wanted.cend(),
                                   [&present](const QString &name) { return present.contains(name); });
    if (whole)
        return false;
    // Views are left out because GEN_IDT lists the generators and so has rows even when nothing
    // was ever written.
    const QStringList tables = names(u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) "
                                     "= 0 AND RDB$VIEW_BLR IS NULL"_s);
    // One row in any table means the database has been used, so it is not reported as half made.
    // With no tables at all the answer is true.
    return std::none_of(tables.cbegin(), tables.cend(), [&names](const QString &table) {
        return !names(u"SELECT FIRST 1 1 FROM "_s + nkQuoteFirebirdIdentifier(table)).isEmpty();
    });
}

void NkDatabaseCreator::createSqlServer(const QString &dosyaAdi, const QString &sirketKodu,
                                        const QString &calismaYili, const QString &arsivParca,
                                        const QString &collation, const QString &onEk,
                                        const QDeadlineTimer &deadline)
{
    const QString name = nkSqlServerCreationName(dosyaAdi, sirketKodu, calismaYili, m_settings.aliasAddition, onEk);
    // a missing part stops the creation before anything exists on the server
    const QStringList part = m_settings.archivePart(u"mtsMS.azt"_s, arsivParca);
    if (part.isEmpty())
        throw NkError(creationFailed(u"Oluşturma betiğinde \"%1\" bölümü bulunamadı."_s.arg(arsivParca)));
    const QString script =
        nkSqlServerCreationScript(part.join(creationCrlf), name, m_settings.unicode, m_settings.utilsDizini);

    TNkAdConnection connection;
    reconnect(connection, m_settings.sqlServerLogin, u"master"_s);
    if (!collationKnown(connection, collation))
        throw NkError(creationFailed(u"Sunucuda böyle bir collation yok: %1"_s.arg(collation)));
    // This stays outside the try: if the name is already taken the statement fails, and the
    // handler below would drop the database that has it.
    connection.ExecuteDirect(nkSqlServerCreateDatabaseStatement(name, dosyaAdi, collation));
    try {
        runSqlServerScript(connection, name, script, deadline);
    } catch (...) {
        const QString failure = nkDescribe(std::current_exception()).message;
        // The reason is spooled before the drop is tried, so it is kept whatever the drop does.
        appendSpool(spoolFile(m_settings), failure + creationCrlf);
        throw NkError(creationFailed(failure + dropHalfMade(connection, m_settings.sqlServerLogin, name)));
    }
}

void NkDatabaseCreator::runSqlServerScript(TNkAdConnection &connection, const QString &name,
                                           const QString &script, const QDeadlineTimer &deadline)
{
    const QString spool = spoolFile(m_settings);
    reconnect(connection, m_settings.sqlServerLogin, name);
    for (const NkScriptCommand &command : nkSplitScript(script, NkDialect::SqlServer)) {
        if (command.kind != NkScriptCommand::Kind::Statement)
            continue;
        // a statement under way cannot be stopped; the next one is not begun
        if (deadline.hasExpired())
            throw NkError(timedOut());
        // Each command is spooled before it runs, so after a failure the last command in the file
        // is the one that failed, followed by the message from createSqlServer.
        appendSpool(spool, command.text + creationCrlf);
        connection.ExecuteDirect(command.text);
    }
    connection.Close();
}
