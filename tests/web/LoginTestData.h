#pragma once
#include "core/db/NkAdConnection.h"
#include "tests/support/TestDatabase.h"
#include "web/OIIWUserSession.h"

#include <memory>

// A company database for the log-in page: companies A to D (C's name is
// markup), users ali (Parola-1, markup in the surname), veli (inactive) and
// bali (no companies), rights, the years of A and C, and A's branches.
struct LoginTestData
{
    LoginTestData();

    // The main program's state with this database as the company database.
    NkWebMainState State() const;

    TestDatabase db;
    std::unique_ptr<TNkAdConnection> main;
};
