#pragma once
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"

#include <memory>

// A fresh database on the test server, open, with the setup statements run,
// and queries over its connection.
struct QueryDatabase
{
    TestDatabase database;
    std::unique_ptr<TNkAdConnection> connection;

    explicit QueryDatabase(const QStringList &setup)
    {
        database.create();
        connection = database.connection();
        connection->Open();
        dbRun(*connection, setup);
    }

    std::unique_ptr<TNkAdQuery> query(const QString &sql, const QString &name = QStringLiteral("Test_Q")) const
    {
        auto query = std::make_unique<TNkAdQuery>();
        query->setObjectName(name);
        query->SetConnection(connection.get());
        query->SetSQL(sql);
        return query;
    }

    // The first column of each row the statement returns, as text.
    QStringList column(const QString &sql) const
    {
        auto rows = query(sql);
        rows->Open();
        QStringList values;
        for (; !rows->Eof(); rows->Next())
            values << rows->Fields(0)->AsString();
        return values;
    }
};
