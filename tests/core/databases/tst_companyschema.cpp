// The company-database fixture: its tables exist and keys are drawn through the
// translated generator call.
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Draws two keys as well as counting rows, because a fixture with tables but no generators could
// not give new records their numbers.
class TestCompanySchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tablesAndKeys();
};

void TestCompanySchema::tablesAndKeys()
{
    REQUIRE_TEST_DATABASE();
    CompanyDatabase database;
    database.create();
    auto connection = database.database().connection();
    connection->Open();
    TNkGenelCmp genel;

    const QStringList tables{u"SIRKET"_s, u"SIRKET_YIL"_s, u"SUBE"_s, u"PERSONEL"_s, u"PERSONEL_YETKI"_s,
                             u"PERSONEL_SIRKET"_s, u"CLIENTS"_s, u"MUHASEBECI"_s, u"ALTPERSONEL"_s,
                             u"CRM_YETKI"_s, u"AYAR"_s};
    // A COUNT(*) on a missing table is an SQL error, so this covers existence as well as the empty
    // start.
    for (const QString &table : tables)
        QCOMPARE(genel.SQLCalistir1(connection.get(), u"SELECT COUNT(*) FROM "_s + table, -1, true).toInt(), 0);

    // GEN_ID raises the generator by 1 and returns the new value, so a fresh one gives 1.
    // RDB$DATABASE is Firebird's one-row system table, which makes the SELECT return one value.
    const qint64 first =
        genel.SQLCalistir1(connection.get(), u"SELECT GEN_ID(SIRKET_GEN, 1) FROM RDB$DATABASE"_s, -1, true).toLongLong();
    const qint64 second =
        genel.SQLCalistir1(connection.get(), u"SELECT GEN_ID(SIRKET_GEN, 1) FROM RDB$DATABASE"_s, -1, true).toLongLong();
    QCOMPARE(first, 1);
    // The second draw must go on from the first, showing that the step was kept between the calls.
    QCOMPARE(second, 2);
}

MERKAN_TEST_GUILESS_MAIN(TestCompanySchema)
#include "tst_companyschema.moc"
