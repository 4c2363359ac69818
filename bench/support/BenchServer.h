#pragma once
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QVariantList>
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

// Runs a statement with its values and reads every value as text, as a
// reference reads a request's statements; the rows. Fatal on an error.
int nkReadAllAsText(QSqlQuery &query, const QString &sql, const QVariantList &values);
