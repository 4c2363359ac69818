#include "tests/support/FullValidation.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkWait.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

using namespace Qt::StringLiterals;

QString fullValidationFindings(const QString &database)
{
    for (QDeadlineTimer deadline(WorkWaitMs); otherAttachments(database) > 0 && !deadline.hasExpired();)
        QThread::msleep(250);
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(u"gfix"_s, {u"-v"_s, u"-full"_s, u"-user"_s, TestDatabase::user(), u"-password"_s,
                           TestDatabase::password(), TestDatabase::host() + u':' + database});
    if (!gfix.waitForFinished(-1))
        return u"gfix did not run: "_s + gfix.errorString();
    const QString said = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    if (gfix.exitStatus() == QProcess::NormalExit && gfix.exitCode() == 0 && said.isEmpty())
        return {};
    return u"gfix ended with %1: %2"_s.arg(gfix.exitCode()).arg(said);
}
