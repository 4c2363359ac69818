#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// This program hides its isc_start_transaction, so the driver starts snapshots
// behind its back: the connection must refuse to go on rather than do so quietly.
class TestTransactionIsolationHidden : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startRefused();
};

void TestTransactionIsolationHidden::startRefused()
{
    REQUIRE_TEST_DATABASE();
    TestDatabase database;
    database.create();
    auto connection = database.connection();
    connection->Open();
    try {
        connection->StartTransaction();
        QFAIL("the transaction started");
    } catch (const NkError &error) {
        QVERIFY2(error.message().contains(u"read committed"_s), qPrintable(error.message()));
    }
    QVERIFY(!connection->InTransaction());
}

QTEST_GUILESS_MAIN(TestTransactionIsolationHidden)
#include "tst_transactionisolation_hidden.moc"
