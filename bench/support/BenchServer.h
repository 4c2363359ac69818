#pragma once
#include <QElapsedTimer>
#include <QString>

// Whether the test server can be reached. When it cannot, `skipText` and the
// reason go to standard output as one line, and the bench ends with the code
// it has always ended with.
bool nkBenchServerReady(const QString &skipText = {});

// Seconds on a started timer.
inline double nkSeconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}
