#pragma once
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpVersionedDatabase.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QUuid>
#include <memory>

// A company database and one working year's ERP database brought to the
// module scripts' version, in a data folder of its own on the private server.
struct ErpYearSite
{
    // Makes both and fills the year with the statements.
    void OpenYear(std::initializer_list<QStringList> rows)
    {
        company.create();
        QDir().mkpath(data);
        openFolderToServer(data, data);
        auto connection = company.database().connection();
        connection->Open();
        erpVersionedDatabase(yearFile, program.path(), genel, *connection, 1);
        year = TestDatabase::connectionTo(yearFile);
        year->Open();
        for (const QStringList &statements : rows)
            dbRun(*year, statements);
    }
    void CloseYear()
    {
        year.reset();
        QDir(data).removeRecursively();
    }

    TempProgramFolder program{QStringLiteral("Merkan")};
    CompanyDatabase company;
    TNkGenelCmp genel;
    QString data = TestDatabase::folder() + QStringLiteral("/year_") + QUuid::createUuid().toString(QUuid::Id128);
    QString yearFile = data + QStringLiteral("/PELMAR.FDB");
    std::unique_ptr<TNkAdConnection> year;
};
