#pragma once
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <memory>

// A fresh company database on the private Firebird server, made by the
// program's own creation (the "sirketdb" part of the archive it carries).
class CompanyDatabase
{
public:
    CompanyDatabase();
    ~CompanyDatabase();

    // Creates the database and its tables; raises when the server refuses.
    void create(const TestCharSet &charSet = {});

    const TestDatabase &database() const { return m_database; }
    void configure(TNkAdConnection &connection) const { m_database.configure(connection); }

private:
    // dropped before its folder goes
    ServerWritableFolder m_folder;
    TestDatabase m_database;
};
