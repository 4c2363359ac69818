/*
 * Runs a Firebird server through a bash child whose life is tied to a pipe. start() launches the
 * script and polls its output for "listening"; the script then blocks on its input until stop()
 * closes it and so lets it go on to fb_stop. The port is chosen once, in the constructor.
 */
#include "tests/support/PrivateFirebird.h"

#include "tests/support/FreePorts.h"
#include "tests/support/WorkWait.h"

#include <QFileInfo>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Starts the server, says so, and stops it once its input ends.
const QString StartUntilInputEnds = uR"(export FB_PORT=$2 FB_THROWAWAY=1
source "$1"
fb_start "$3" || exit 1
echo listening
cat >/dev/null
fb_stop
)"_s;

} // namespace

PrivateFirebird::PrivateFirebird() : m_port(nkFreePort())
{
    m_script.setProcessChannelMode(QProcess::MergedChannels);
}

PrivateFirebird::~PrivateFirebird()
{
    stop();
}

QString PrivateFirebird::unavailable()
{
    if (::geteuid() != 0)
        return u"the private Firebird server runs as the server's own user: needs root"_s;
    if (!QFileInfo::exists(u"/usr/sbin/firebird"_s))
        return u"the Firebird 3 server package is not installed"_s;
    return {};
}

bool PrivateFirebird::start(QString *why)
{
    // After -c and the script text, bash takes the next argument as $0, so firebird.sh is $1, the
    // port $2 and the data folder $3.
    m_script.start(u"bash"_s, {u"-c"_s, StartUntilInputEnds, u"private-firebird"_s,
                               QStringLiteral(MERKAN_SOURCE_DIR "/scripts/firebird.sh"), QString::number(m_port),
                               m_work.filePath(u"fbdata"_s)});
    QByteArray output;
    // a security database made, then at most 10 s for the port
    const bool listening = QTest::qWaitFor(
        [&] {
            output += m_script.readAll();
            // A script that ends early also stops the wait, which is why the output is checked
            // again below.
            return output.contains("listening\n") || m_script.state() == QProcess::NotRunning;
        },
        WorkWaitMs);
    if (listening && output.contains("listening\n"))
        return true;
    *why = QString::fromLocal8Bit(output);
    return false;
}

bool PrivateFirebird::stop()
{
    // Also the answer when the server was never started or was stopped before.
    if (m_script.state() == QProcess::NotRunning)
        return false;
    m_script.closeWriteChannel();
    // TERM, then KILL after 5 s
    return m_script.waitForFinished(WorkWaitMs) && m_script.exitStatus() == QProcess::NormalExit
        && m_script.exitCode() == 0;
}
