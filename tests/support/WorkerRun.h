#pragma once
#include "tests/support/WorkWait.h"

#include <QTest>
#include <QThread>
#include <functional>
#include <memory>

// Runs blocking work (a network client) on a worker thread while this thread's
// event loop keeps serving the fake servers the test runs here.
inline void runOnWorker(const std::function<void()> &work)
{
    std::unique_ptr<QThread> worker(QThread::create(work));
    worker->start();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), WorkWaitMs); }();
    worker->wait();
}
