#include "tests/support/OtherProgramAttachment.h"

#include "core/sql/NkScalarQuery.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkWait.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

OtherProgramAttachment::OtherProgramAttachment(const QString &databaseFile, const QString &program)
    : m_database(databaseFile)
{
    const QString port = qEnvironmentVariable("MERKAN_TEST_FB_PORT");
    const QString server = port.isEmpty() ? TestDatabase::host() : TestDatabase::host() + u'/' + port;
    // the credentials travel in the environment, as the test's own do
    m_process.start(program.isEmpty() ? isqlProgram() : program, {u"-q"_s, server + u':' + databaseFile});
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
        auto check = TestDatabase::connectionTo(m_database);
        check->Open();
        return nkReadScalar(check.get(), sql).toInt() > 0;
    }, 30'000);
}

QString OtherProgramAttachment::isqlProgram()
{
    return QStandardPaths::findExecutable(u"isql-fb"_s);
}
