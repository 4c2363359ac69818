// The server quotes a value in its messages in the bytes of the value's own
// character set, while the driver attaches with UTF8 and reads the message as
// UTF-8: the text of a WIN1254 database and of a UTF8 one alike reaches the
// raised error and the connection's error report with its Turkish letters,
// whichever way the statement ran.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString Name = u"Çağrı Ltd Şti"_s;

// A way of running a statement on a table that fails there.
struct FailingRun
{
    std::function<void(TNkAdConnection &, const QString &table)> run;
};

void openQuery(TNkAdConnection &connection, const QString &sql)
{
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetSQL(sql);
    query.Open();
}

void runQuery(TNkAdConnection &connection, const QString &sql)
{
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetSQL(sql);
    query.ExecSQL();
}

} // namespace

Q_DECLARE_METATYPE(FailingRun)

class TestMessageText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void turkishLettersKept_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<FailingRun>("way");
        QTest::addColumn<QString>("message");
        const QString conversion = u"conversion error from string \"%1\""_s.arg(Name);
        const QString key = u"Problematic key value is (\"AD\" = '%1')"_s.arg(Name);
        const QList<std::tuple<const char *, FailingRun, QString>> ways{
            {"read",
             {[](TNkAdConnection &c, const QString &t) { openQuery(c, u"SELECT CAST(AD AS INTEGER) FROM "_s + t); }},
             conversion},
            {"written",
             {[](TNkAdConnection &c, const QString &t) { runQuery(c, u"UPDATE %1 SET N = CAST(AD AS INTEGER)"_s.arg(t)); }},
             conversion},
            {"read by the client library",
             {[](TNkAdConnection &c, const QString &t) { c.ReadInteger(u"SELECT CAST(AD AS INTEGER) FROM "_s + t); }},
             conversion},
            {"duplicate key",
             {[](TNkAdConnection &c, const QString &t) {
                 runQuery(c, u"INSERT INTO %1 (N, AD) VALUES (2, '%2')"_s.arg(t, Name));
             }},
             key}};
        for (const QString &table : {u"T1254"_s, u"TUTF8"_s})
            for (const auto &[name, way, message] : ways)
                QTest::addRow("%s %s", qPrintable(table), name) << table << way << message;
    }
    void turkishLettersKept()
    {
        QFETCH(QString, table);
        QFETCH(FailingRun, way);
        QFETCH(QString, message);
        REQUIRE_TEST_DATABASE();
        TestDatabase database;
        database.create();
        auto connection = database.connection();
        // as the log-in names the installation's character set
        connection->Params().SetValue(u"CharacterSet"_s, u"WIN1254"_s);
        connection->Open();
        dbRun(*connection, {u"CREATE TABLE T1254 (N INTEGER, AD VARCHAR(40) CHARACTER SET WIN1254 UNIQUE)"_s,
                            u"CREATE TABLE TUTF8 (N INTEGER, AD VARCHAR(40) CHARACTER SET UTF8 UNIQUE)"_s,
                            u"INSERT INTO T1254 (N, AD) VALUES (1, '%1')"_s.arg(Name),
                            u"INSERT INTO TUTF8 (N, AD) VALUES (1, '%1')"_s.arg(Name)});
        QStringList reported;
        connection->OnError = [&reported](TNkAdConnection *, const QString &text) { reported << text; };
        try {
            way.run(*connection, table);
            QFAIL("the statement did not fail");
        } catch (const NkDbError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().contains(message), qPrintable(reported.first()));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestMessageText)
#include "tst_messagetext.moc"
