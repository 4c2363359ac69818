#pragma once
#include "tests/programs/ShopFloorSession.h"

#include <QByteArray>
#include <QString>

// The real program with its web server on, driven by the scripted user
// through the long runs of the main form: a company's first year made on the
// year form, its rollover, an update and the maintenance (which logs out).
// A shop-floor session asks for its page every second throughout.
struct BusyProgramRun
{
    ShopFloorSession::Result web;
    // the interface thread's longest time without an event during the runs
    // (ms); -1 when unknown
    qint64 longestGapMs = -1;
    // every step done
    bool finished = false;
    // the program ended cleanly when asked to
    bool endedCleanly = false;
    // what the program printed
    QByteArray output;
};

// `workFolder` keeps the steps and the heartbeat's file.
BusyProgramRun runBusyProgram(const QString &workFolder);
