#pragma once
#include "tests/support/TestDatabase.h"

#include <memory>

// A fresh company database on the private Firebird server: the tables the
// data module works on, from the schema script in core/databases/schema.
class CompanyDatabase
{
public:
    CompanyDatabase();
    ~CompanyDatabase();

    // Creates the database and its tables; raises when the server refuses.
    void create();

    const TestDatabase &database() const { return m_database; }
    void configure(TNkAdConnection &connection) const { m_database.configure(connection); }

    // The schema script's path.
    static QString schemaPath();

private:
    TestDatabase m_database;
};
