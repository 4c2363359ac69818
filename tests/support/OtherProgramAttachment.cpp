/*
 * Runs isql as a child process so that a second client has a session on a test database. The
 * constructor starts it with its input left open, waitAttached() polls the server until that
 * process is listed, send() feeds it statements, and the destructor ends the input and waits for
 * the exit. otherProgramCommits() instead runs one batch to its end and judges it by the exit
 * code.
 */
#include "tests/support/OtherProgramAttachment.h"

#include "core/sql/NkScalarQuery.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkWait.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The database on the test server as isql names it; the credentials travel
// in the environment, as the test's own do.
QString onServer(const QString &databaseFile)
{
    return TestDatabase::server() + u':' + databaseFile;
}

} // namespace

OtherProgramAttachment::OtherProgramAttachment(const QString &databaseFile, const QString &program)
    : m_database(databaseFile)
{
    m_process.start(program.isEmpty() ? isqlProgram() : program, {u"-q"_s, onServer(databaseFile)});
}

OtherProgramAttachment::~OtherProgramAttachment()
{
    m_process.closeWriteChannel(); // end of input: isql disconnects and ends
    if (!m_process.waitForFinished(WorkWaitMs))
        m_process.kill();
    m_process.waitForFinished();
}

bool OtherProgramAttachment::waitAttached()
{
    if (!m_process.waitForStarted())
        return false;
    const QString sql = u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = %1"_s.arg(m_process.processId());
    return QTest::qWaitFor([&] {
        // Firebird freezes the monitoring tables at their first read in a transaction, so each
        // poll looks through a fresh connection.
        auto check = TestDatabase::connectionTo(m_database);
        check->Open();
        return nkReadScalar(check.get(), sql).toInt() > 0;
    }, 30'000);
}

void OtherProgramAttachment::send(const QString &statements)
{
    m_process.write((statements + u'\n').toUtf8());
    m_process.waitForBytesWritten();
}

QString otherProgramCommits(const QString &databaseFile, const QString &statements)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // With -b isql quits at the first error, so the COMMIT appended below is reached only when the
    // statements before it went through.
    isql.start(OtherProgramAttachment::isqlProgram(), {u"-q"_s, u"-b"_s, onServer(databaseFile)});
    isql.write((statements + u"\nCOMMIT;\n"_s).toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(WorkWaitMs)) {
        isql.kill();
        isql.waitForFinished();
        return u"isql did not end"_s;
    }
    const QString said = QString::fromUtf8(isql.readAll()).trimmed();
    if (isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0)
        return {};
    // A silent failure still gives a text: exit code 1 without output becomes "isql ended with 1".
    return said.isEmpty() ? u"isql ended with %1"_s.arg(isql.exitCode()) : said;
}

QString OtherProgramAttachment::isqlProgram()
{
    return QStandardPaths::findExecutable(u"isql-fb"_s);
}
