#include "core/databases/DatabaseCreation.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlScript.h"
#include "core/sql/NkSqlIdentifiers.h"
#include "core/sql/NkSqlLiterals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString crlf = u"\r\n"_s;

QString replaceFirst(QString text, const QString &what, const QString &with)
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), with);
    return text;
}

QString folderOf(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString fileNameOf(const QString &path) { return path.mid(folderOf(path).size()); }

QString withoutExtension(const QString &path)
{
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
    const qsizetype semicolon = script.indexOf(u';', match.capturedStart());
    return semicolon < 0 ? -1 : semicolon + 1;
}

QString isqlFailure(const QString &output)
{
    static const QRegularExpression error(u"^(Statement failed|SQLSTATE|Use CONNECT or CREATE DATABASE|"
                                          "Dynamic SQL Error|unsuccessful metadata update|.*\\berror\\b)"_s,
                                          QRegularExpression::MultilineOption
                                              | QRegularExpression::CaseInsensitiveOption);
    return error.match(output).hasMatch() ? output.trimmed() : QString();
}

void appendSpool(const QString &file, const QString &text)
{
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
    return nkTranslate(u"Veritabanı oluşturma sırasında hata meydana geldi."_s) + crlf + detail;
}

} // namespace

QMutex &nkCreationLock()
{
    static QMutex lock;
    return lock;
}

QString nkFirebirdCreationScript(const QString &part, const QString &dosyaAdi, const QString &karakterSeti,
                                 const QString &collation, const QString &serverPrefix)
{
    QString script = replaceFirst(part, u"|path|"_s, serverPrefix + folderOf(dosyaAdi));
    script.replace(u"|charset|"_s, karakterSeti);
    script.replace(u"PXW_TURK"_s, collation);
    script = replaceFirst(script, u"|collation|"_s, nkCollationBase(collation));
    script.replace(u"WIN1254"_s, karakterSeti);
    const qsizetype end = endOfCreateDatabase(script);
    if (end < 0)
        throw NkError(creationFailed(u"Oluşturma betiğinde CREATE DATABASE bulunamadı."_s));
    return script.left(end) + u"\nCOMMIT;\n"_s + nkFirebirdBaseIsqlText(karakterSeti, collation) + script.mid(end)
        + u"\nCOMMIT;\n"_s;
}

QString nkSqlServerCreationName(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                                const QString &aliasAddition, const QString &onEk)
{
    QString name = u"PELMAR7%1%2_%3"_s.arg(sirketKodu.isEmpty() ? QString() : u'_' + sirketKodu,
                                           calismaYili.isEmpty() ? QString() : u'_' + calismaYili,
                                           withoutExtension(fileNameOf(dosyaAdi)).toUpper());
    if (!aliasAddition.trimmed().isEmpty())
        name = aliasAddition.trimmed() + u'_' + name;
    if (!onEk.isEmpty())
        name = onEk + u'_' + name;
    return name;
}

QString nkSqlServerLogFile(const QString &dataFile) { return withoutExtension(dataFile) + u"_log.ldf"_s; }

QString nkSqlServerCreateDatabaseStatement(const QString &name, const QString &dosyaAdi, const QString &collation)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_]+$"_s);
    if (!plain.match(collation).hasMatch())
        throw NkError(u"Geçersiz collation: \"%1\""_s.arg(collation));
    return u"CREATE DATABASE %1 ON  PRIMARY ( NAME = N'd', FILENAME = N%2 , SIZE = 5120KB , FILEGROWTH = 4096KB )  "
           "LOG ON( NAME = N'd_log', FILENAME = N%3 , SIZE = 4096KB , FILEGROWTH = 10%)  COLLATE %4"_s
        .arg(nkQuoteSqlServerName(name), nkSqlQuoted(dosyaAdi), nkSqlQuoted(nkSqlServerLogFile(dosyaAdi)),
             collation);
}

QString nkSqlServerCreationScript(const QString &part, const QString &name, bool unicode, const QString &utilsDizini)
{
    QStringList base;
    for (const QString &statement : nkSqlServerBaseStatements())
        base << statement << u"GO"_s;
    QString script = QStringList{u"USE "_s + nkQuoteSqlServerName(name) + u';', u"GO"_s}.join(crlf) + crlf
        + base.join(crlf) + crlf + part;
    if (unicode) {
        script.replace(u"NVARCHAR"_s, u"NNVVCC"_s);
        script.replace(u"VARCHAR"_s, u"NVARCHAR"_s);
        script.replace(u"NNVVCC"_s, u"NVARCHAR"_s);
        script.replace(u"5000"_s, u"4000"_s);
    }
    script = replaceFirst(script, u"[UTILSPATH]"_s, utilsDizini);
    return QStringList{u"SET ANSI_NULLS ON;"_s, u"GO"_s, u"SET QUOTED_IDENTIFIER ON;"_s, u"GO"_s, QString()}.join(crlf)
        + crlf + script;
}

NkDatabaseCreator::NkDatabaseCreator(NkCreationSettings settings) : m_settings(std::move(settings)) {}

void NkDatabaseCreator::VeritabaniOlustur(const QString &DosyaAdi, const QString &SirketKodu,
                                          const QString &CalismaYili, const QString &ArsivParca,
                                          const QString &KarakterSeti, const QString &Collation, const QString &OnEk)
{
    QMutexLocker locker(&nkCreationLock());
    if (m_settings.databaseType == dbtSQLServer)
        createSqlServer(DosyaAdi, SirketKodu, CalismaYili, ArsivParca, Collation, OnEk);
    else
        createFirebird(DosyaAdi, ArsivParca, KarakterSeti, Collation);
}

QString NkDatabaseCreator::serverPrefix() const
{
    return m_settings.firebirdHost.isEmpty() ? QString() : m_settings.firebirdHost + u':';
}

void NkDatabaseCreator::createFirebird(const QString &dosyaAdi, const QString &arsivParca,
                                       const QString &karakterSeti, const QString &collation)
{
    if (QFileInfo::exists(dosyaAdi))
        throw NkError(creationFailed(u"Veritabanı dosyası zaten var: %1"_s.arg(dosyaAdi)));
    const QString part = m_settings.archivePart(u"mtsFB.azt"_s, arsivParca).join(crlf);
    const QString script = nkFirebirdCreationScript(part, dosyaAdi, karakterSeti, collation, serverPrefix());
    const QString spool = spoolFile(m_settings);
    appendSpool(spool, script + crlf);
    try {
        runIsql(script, dosyaAdi);
        verifyFirebird(dosyaAdi);
    } catch (...) {
        QFile::remove(dosyaAdi);
        appendSpool(spool, u"-- "_s + nkTranslate(u"Veritabanı oluşturulamadı : "_s) + dosyaAdi + crlf);
        throw;
    }
    appendSpool(spool, u"-- "_s + nkTranslate(u"Veritabanı oluşturuldu : "_s) + dosyaAdi + crlf);
}

void NkDatabaseCreator::runIsql(const QString &script, const QString &dosyaAdi)
{
    const QString scriptFile = QDir(m_settings.programDizini).filePath(u"DB.md"_s);
    {
        QFile file(scriptFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw NkError(creationFailed(u"\"%1\" yazılamadı."_s.arg(scriptFile)));
        file.write(script.toUtf8());
    }
    QProcess isql;
    // the password travels in the environment, never on the command line
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"ISC_USER"_s, u"SYSDBA"_s);
    environment.insert(u"ISC_PASSWORD"_s, m_settings.password);
    isql.setProcessEnvironment(environment);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(m_settings.isqlProgram, {u"-q"_s, u"-b"_s, u"-ch"_s, u"UTF8"_s, u"-i"_s, scriptFile});
    const bool started = isql.waitForStarted();
    const bool finished = started && isql.waitForFinished(-1);
    const QString output = QString::fromUtf8(isql.readAll());
    QFile::remove(scriptFile);
    if (!started)
        throw NkError(creationFailed(u"%1 çalıştırılamadı."_s.arg(m_settings.isqlProgram)));
    if (!finished || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0
        || !isqlFailure(output).isEmpty())
        throw NkError(creationFailed(dosyaAdi + crlf + output.trimmed()));
}

void NkDatabaseCreator::verifyFirebird(const QString &dosyaAdi)
{
    TNkAdConnection connection;
    connection.SetDriverName(u"IB"_s);
    const QStringList host = m_settings.firebirdHost.split(u'/');
    connection.Params().SetValue(u"Server"_s, host.value(0));
    connection.Params().SetValue(u"Port"_s, host.value(1));
    connection.Params().SetValue(u"Database"_s, dosyaAdi);
    connection.Params().SetValue(u"User_Name"_s, u"SYSDBA"_s);
    connection.Params().SetValue(u"Password"_s, m_settings.password);
    connection.Open();
    QSqlQuery query(connection.Database());
    const QString check = u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s;
    if (!query.exec(check) || !query.next())
        throw NkError(creationFailed(dosyaAdi + crlf + query.lastError().text()));
    query.finish();
    connection.Close();
}

void NkDatabaseCreator::createSqlServer(const QString &dosyaAdi, const QString &sirketKodu,
                                        const QString &calismaYili, const QString &arsivParca,
                                        const QString &collation, const QString &onEk)
{
    const QString name = nkSqlServerCreationName(dosyaAdi, sirketKodu, calismaYili, m_settings.aliasAddition, onEk);
    TNkAdConnection connection;
    nkConfigureSqlServerConnection(connection, m_settings.sqlServerLogin, u"master"_s);
    connection.Open();
    QSqlQuery known(connection.Database());
    known.prepare(u"SELECT COUNT(*) FROM sys.fn_helpcollations() WHERE name = ?"_s);
    known.addBindValue(collation);
    if (!known.exec() || !known.next() || known.value(0).toInt() == 0)
        throw NkError(creationFailed(u"Sunucuda böyle bir collation yok: %1"_s.arg(collation)));
    connection.ExecuteDirect(nkSqlServerCreateDatabaseStatement(name, dosyaAdi, collation));
    connection.Close();

    const QString spool = spoolFile(m_settings);
    const QString script = nkSqlServerCreationScript(
        m_settings.archivePart(u"mtsMS.azt"_s, arsivParca).join(crlf), name, m_settings.unicode,
        m_settings.utilsDizini);
    QString failure;
    nkConfigureSqlServerConnection(connection, m_settings.sqlServerLogin, name);
    try {
        connection.Open();
        for (const NkScriptCommand &command : nkSplitScript(script, NkDialect::SqlServer)) {
            if (command.kind != NkScriptCommand::Kind::Statement)
                continue;
            appendSpool(spool, command.text + crlf);
            connection.ExecuteDirect(command.text);
        }
    } catch (const NkError &error) {
        failure = error.message();
        appendSpool(spool, failure + crlf);
    }
    connection.Close();
    if (failure.trimmed().isEmpty())
        return;
    // a half-made database does not stay registered
    nkConfigureSqlServerConnection(connection, m_settings.sqlServerLogin, u"master"_s);
    connection.Open();
    connection.ExecuteDirect(u"DROP DATABASE "_s + nkQuoteSqlServerName(name));
    throw NkError(creationFailed(failure));
}
