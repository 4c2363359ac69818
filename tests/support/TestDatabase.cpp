#include "tests/support/TestDatabase.h"

#include "core/databases/DatabaseBaseObjects.h"
#include "tests/support/WorkWait.h"

#include <QProcess>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

QString serverPrefix()
{
    return TestDatabase::server() + u':';
}

void runIsql(const QString &statement, bool raise)
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    isql.setProcessEnvironment(env);
    isql.start(u"isql-fb"_s, {u"-q"_s, u"-user"_s, TestDatabase::user(), u"-password"_s, TestDatabase::password()});
    isql.write(statement.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(WorkWaitMs);
    const QByteArray errors = isql.readAllStandardError();
    if (raise && (isql.exitCode() != 0 || !errors.trimmed().isEmpty()))
        throw std::runtime_error(("isql-fb: " + errors).toStdString());
}

} // namespace

TestDatabase::TestDatabase()
    : m_path(folder() + u"/t_"_s + QUuid::createUuid().toString(QUuid::Id128) + u".fdb"_s)
{
}

TestDatabase::TestDatabase(QString path)
    : m_path(std::move(path))
{
}

TestDatabase::~TestDatabase()
{
    if (m_created)
        runIsql(u"connect '%1%2'; drop database;\n"_s.arg(serverPrefix(), m_path), false);
}

bool TestDatabase::available(QString *reason)
{
    if (host().isEmpty() || folder().isEmpty() || user().isEmpty()) {
        if (reason)
            *reason = u"no test Firebird server: set MERKAN_TEST_FB_HOST, MERKAN_TEST_FB_DIR, ISC_USER and "
                      "ISC_PASSWORD (scripts/test.sh does)"_s;
        return false;
    }
    return true;
}

void TestDatabase::create(const TestCharSet &charSet)
{
    QString script = u"create database '%1%2' page_size 16384 default character set %3;\n"_s.arg(
        serverPrefix(), m_path, charSet.name);
    const QString collation = nkFirebirdCollationStatement(charSet.name, charSet.collation);
    if (!collation.isEmpty())
        script += u"set term ^;\n%1^\ncommit^\nset term ;^\n"_s.arg(collation);
    runIsql(script, true);
    m_created = true;
}

std::unique_ptr<TestDatabase> TestDatabase::createdWith(const QStringList &statements)
{
    auto database = std::make_unique<TestDatabase>();
    database->create();
    auto setup = database->connection();
    setup->Open();
    for (const QString &statement : statements)
        setup->ExecuteDirect(statement);
    return database;
}

std::unique_ptr<TNkAdConnection> TestDatabase::connection() const
{
    return connectionTo(m_path);
}

std::unique_ptr<TNkAdConnection> TestDatabase::connectionTo(const QString &file)
{
    auto connection = std::make_unique<TNkAdConnection>();
    configure(*connection, file);
    return connection;
}

void TestDatabase::configure(TNkAdConnection &connection) const
{
    configure(connection, m_path);
}

void TestDatabase::configure(TNkAdConnection &connection, const QString &file)
{
    connection.SetDriverName(u"IB"_s);
    connection.Params().SetValue(u"Server"_s, host());
    connection.Params().SetValue(u"Port"_s, qEnvironmentVariable("MERKAN_TEST_FB_PORT"));
    connection.Params().SetValue(u"Database"_s, file);
    connection.Params().SetValue(u"User_Name"_s, user());
    connection.Params().SetValue(u"Password"_s, password());
}

QString TestDatabase::server()
{
    const QString port = qEnvironmentVariable("MERKAN_TEST_FB_PORT");
    return port.isEmpty() ? host() : host() + u'/' + port;
}

QString TestDatabase::host() { return qEnvironmentVariable("MERKAN_TEST_FB_HOST"); }
quint16 TestDatabase::port()
{
    return qEnvironmentVariableIsEmpty("MERKAN_TEST_FB_PORT") ? quint16(3050)
                                                              : quint16(qEnvironmentVariableIntValue("MERKAN_TEST_FB_PORT"));
}
QString TestDatabase::folder() { return qEnvironmentVariable("MERKAN_TEST_FB_DIR"); }
QString TestDatabase::user() { return qEnvironmentVariable("ISC_USER"); }
QString TestDatabase::password() { return qEnvironmentVariable("ISC_PASSWORD"); }
