// SQL Server creation as the statements it sends: no SQL Server runs here, so
// a recording driver stands in for the instance.
#include "core/NkErrors.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkSqlScript.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString DataFile = u"C:\\Data\\ABC\\2024\\PELMAR.MDF"_s;
const QString Name = u"PELMAR7_ABC_2024_PELMAR"_s;
const QStringList Part{u"CREATE TABLE A (B INT);"_s, u"CREATE TABLE C (D NOSUCHTYPE);"_s,
                       u"CREATE TABLE E (F INT);"_s};

// The statements the script sends, up to and including the one that holds `last`.
QStringList scriptStatementsUpTo(const QString &last)
{
    QStringList statements;
    const QString script = nkSqlServerCreationScript(Part.join(u"\r\n"_s), Name, false, u"C:\\Utils\\"_s);
    for (const NkScriptCommand &command : nkSplitScript(script, NkDialect::SqlServer)) {
        if (command.kind != NkScriptCommand::Kind::Statement)
            continue;
        statements << command.text;
        if (command.text.contains(last))
            break;
    }
    return statements;
}

} // namespace

class TestSqlServerCreation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<RecordingSqlServer>();
        m_server->answer(u"fn_helpcollations"_s, {{1}});
    }
    void cleanup() { m_server.reset(); }

    void failureDropsTheDatabase_data()
    {
        const QStringList created{u"SELECT COUNT(*) FROM sys.fn_helpcollations() WHERE name = ?"_s,
                                  nkSqlServerCreateDatabaseStatement(Name, DataFile, u"Turkish_CI_AS"_s)};
        const QStringList dropped{u"ALTER DATABASE ["_s + Name + u"] SET SINGLE_USER WITH ROLLBACK IMMEDIATE"_s,
                                  u"DROP DATABASE ["_s + Name + u']'};
        QTest::addColumn<QStringList>("failOn");
        QTest::addColumn<int>("timeoutSeconds");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("reason");
        QTest::newRow("statement of the part fails")
            << QStringList{u"NOSUCHTYPE"_s} << 600 << created + scriptStatementsUpTo(u"NOSUCHTYPE"_s) + dropped
            << u"Server refused: NOSUCHTYPE"_s;
        QTest::newRow("time-out before the next statement")
            << QStringList{} << 0 << created + dropped << u"0 saniye içinde oluşturulamadı"_s;
        QTest::newRow("drop refused too")
            << QStringList{u"NOSUCHTYPE"_s, u"DROP DATABASE"_s} << 600
            << created + scriptStatementsUpTo(u"NOSUCHTYPE"_s) + dropped
            << u"Server refused: NOSUCHTYPE\r\nServer refused: DROP DATABASE"_s;
    }
    void failureDropsTheDatabase()
    {
        QFETCH(QStringList, failOn);
        QFETCH(int, timeoutSeconds);
        QFETCH(QStringList, expected);
        QFETCH(QString, reason);
        for (const QString &failure : failOn)
            m_server->fail(failure, u"Server refused: "_s + failure);
        NkCreationSettings settings = sqlServerSettings();
        settings.timeoutSeconds = timeoutSeconds;
        try {
            create(settings);
            QFAIL("a failed creation must raise");
        } catch (const NkError &error) {
            QVERIFY(error.message().startsWith(u"Veritabanı oluşturma sırasında hata meydana geldi.\r\n"_s));
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
        QCOMPARE(m_server->statements(), expected);
        QCOMPARE(m_server->boundValues().first(), QVariantList{u"Turkish_CI_AS"_s});
    }

    void missingPartCreatesNothing()
    {
        NkCreationSettings settings = sqlServerSettings();
        settings.archivePart = [](const QString &, const QString &) { return QStringList(); };
        QVERIFY_THROWS_EXCEPTION(NkError, create(settings));
        QVERIFY(m_server->statements().isEmpty());
    }

    void successKeepsTheDatabase()
    {
        create(sqlServerSettings());
        QCOMPARE(m_server->statements().last(), u"CREATE TABLE E (F INT)"_s);
        QVERIFY(!m_server->statements().join(u'\n').contains(u"DROP DATABASE"_s));
    }

private:
    TempProgramFolder m_folder;
    std::unique_ptr<RecordingSqlServer> m_server;

    NkCreationSettings sqlServerSettings() const
    {
        NkCreationSettings settings;
        settings.databaseType = dbtSQLServer;
        settings.iniDizini = m_folder.path();
        settings.utilsDizini = u"C:\\Utils\\"_s;
        settings.archivePart = [](const QString &, const QString &) { return Part; };
        return settings;
    }

    static void create(const NkCreationSettings &settings)
    {
        NkDatabaseCreator(settings).VeritabaniOlustur(DataFile, u"ABC"_s, u"2024"_s, u"pelmardb"_s, {},
                                                      u"Turkish_CI_AS"_s, {});
    }
};

MERKAN_TEST_GUILESS_MAIN(TestSqlServerCreation)
#include "tst_sqlservercreation.moc"
