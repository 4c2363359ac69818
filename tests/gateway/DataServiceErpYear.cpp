#include "tests/gateway/DataServiceErpYear.h"

#include "core/db/NkAdConnection.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpVersionedDatabase.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

std::unique_ptr<TNkAdConnection> dataServiceErpYear(DataServiceFixture &f, const QString &folder,
                                                    const QStringList &companyRows, const QStringList &yearRows)
{
    openFolderToServer(folder + QStringLiteral("/ABC/2024"), folder);
    f.run(companyRows);
    auto company = f.company.database().connection();
    company->Open();
    erpVersionedDatabase(folder + QStringLiteral("/ABC/2024/PELMAR.FDB"), f.program.path(), f.genel, *company, 1);
    auto year = TestDatabase::connectionTo(folder + QStringLiteral("/ABC/2024/PELMAR.FDB"));
    year->Open();
    dbRun(*year, yearRows);
    return year;
}

QStringList erpFingerprint(TNkAdConnection &database)
{
    QStringList print;
    for (const QString &table : dbColumn(database, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                                  "WHERE RDB$SYSTEM_FLAG=0 AND RDB$VIEW_BLR IS NULL "
                                                                  "ORDER BY 1")))
        print << table << dbTableRows(database, u'"' + table + u'"');
    for (const QString &generator : dbColumn(database, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM "
                                                                      "RDB$GENERATORS WHERE RDB$SYSTEM_FLAG=0 ORDER BY 1")))
        print << generator + u'='
                + dbScalar(database, QStringLiteral("SELECT GEN_ID(\"%1\", 0) FROM RDB$DATABASE").arg(generator))
                      .toString();
    return print;
}
