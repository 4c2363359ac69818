#pragma once
#include "core/db/NkAdConnection.h"
#include "tests/support/TestDatabase.h"

#include <memory>

// Two fresh test databases with an open connection each: a source to copy
// from and a target to copy into.
struct TestDatabasePair
{
    TestDatabase sourceDb, targetDb;
    std::unique_ptr<TNkAdConnection> source, target;

    void openBoth(const TestCharSet &charSet = {})
    {
        sourceDb.create(charSet);
        targetDb.create(charSet);
        source = sourceDb.connection();
        target = targetDb.connection();
        source->Open();
        target->Open();
    }
};
