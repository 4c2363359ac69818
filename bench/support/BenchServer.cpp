#include "bench/support/BenchServer.h"

#include "tests/support/TestDatabase.h"

#include <QTextStream>

bool nkBenchServerReady(const QString &skipText)
{
    QString reason;
    if (TestDatabase::available(&reason))
        return true;
    QTextStream(stdout) << skipText << reason << Qt::endl;
    return false;
}
