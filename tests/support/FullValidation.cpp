/*
 * Waits for other attachments to go, then runs gfix over the database and turns its exit code and
 * output into one text.
 */
#include "tests/support/FullValidation.h"
#include "tests/support/KilledChild.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkWait.h"

#include <QDeadlineTimer>
#include <QThread>

using namespace Qt::StringLiterals;

QString fullValidationFindings(const QString &database)
{
    // Polls four times a second; once the deadline has passed, gfix runs even if attachments
    // remain.
    for (QDeadlineTimer deadline(WorkWaitMs); otherAttachments(database) > 0 && !deadline.hasExpired();)
        QThread::msleep(250);
    QString output;
    const int code = runProgram(u"gfix"_s, {u"-v"_s, u"-full"_s, u"-user"_s, TestDatabase::user(), u"-password"_s,
                                            TestDatabase::password(), TestDatabase::host() + u':' + database},
                                &output);
    const QString said = output.trimmed();
    // Silence alone is not enough: a nonzero code without any output is still reported, with
    // nothing after the colon.
    if (code == 0 && said.isEmpty())
        return {};
    return u"gfix ended with %1: %2"_s.arg(code).arg(said);
}
