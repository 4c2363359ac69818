// SQL Server creation as the statements it sends: no SQL Server runs here, so
// a recording session stands in for the instance.
#include "core/NkErrors.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkSqlScript.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString DataFile = u"C:\\Data\\ABC\\2024\\PELMAR.MDF"_s;
const QString Name = u"PELMAR7_ABC_2024_PELMAR"_s;
const QStringList Part{u"CREATE TABLE A (B INT);"_s, u"CREATE TABLE C (D NOSUCHTYPE);"_s,
                       u"CREATE TABLE E (F INT);"_s};

// Writes down what it is told; a call whose text holds one of `failOn` fails
// as the server would.
class RecordingSqlServer : public NkSqlServerSession
{
public:
    RecordingSqlServer(QStringList &log, QStringList failOn) : m_log(log), m_failOn(std::move(failOn)) {}

    void open(const QString &database) override { record(u"open "_s + database); }
    void close() override { record(u"close"_s); }
    void execute(const QString &sql) override { record(sql); }
    QVariant scalar(const QString &sql, const QVariantList &values) override
    {
        record(sql + u" <- "_s + values.value(0).toString());
        return 1;
    }

private:
    void record(const QString &call)
    {
        m_log << call;
        for (const QString &failure : m_failOn)
            if (call.contains(failure))
                throw NkDbError(u"Server refused: "_s + failure, call);
    }

    QStringList &m_log;
    QStringList m_failOn;
};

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
    void failureDropsTheDatabase_data()
    {
        const QStringList created{u"open master"_s,
                                  u"SELECT COUNT(*) FROM sys.fn_helpcollations() WHERE name = ? <- Turkish_CI_AS"_s,
                                  nkSqlServerCreateDatabaseStatement(Name, DataFile, u"Turkish_CI_AS"_s),
                                  u"open "_s + Name};
        const QStringList dropped{u"open master"_s,
                                  u"ALTER DATABASE ["_s + Name + u"] SET SINGLE_USER WITH ROLLBACK IMMEDIATE"_s,
                                  u"DROP DATABASE ["_s + Name + u']', u"close"_s};
        QTest::addColumn<QStringList>("failOn");
        QTest::addColumn<int>("timeoutSeconds");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("reason");
        QTest::newRow("statement of the part fails")
            << QStringList{u"NOSUCHTYPE"_s} << 600 << created + scriptStatementsUpTo(u"NOSUCHTYPE"_s) + dropped
            << u"Server refused: NOSUCHTYPE"_s;
        QTest::newRow("new database cannot be opened")
            << QStringList{u"open "_s + Name} << 600 << created + dropped << u"Server refused: open "_s + Name;
        QTest::newRow("time-out before the next statement")
            << QStringList{} << 0 << created + dropped << u"0 saniye içinde oluşturulamadı"_s;
        QTest::newRow("drop refused too")
            << QStringList{u"NOSUCHTYPE"_s, u"DROP DATABASE"_s} << 600
            << created + scriptStatementsUpTo(u"NOSUCHTYPE"_s) + dropped.mid(0, 3)
            << u"Server refused: NOSUCHTYPE\r\nServer refused: DROP DATABASE"_s;
    }
    void failureDropsTheDatabase()
    {
        QFETCH(QStringList, failOn);
        QFETCH(int, timeoutSeconds);
        QFETCH(QStringList, expected);
        QFETCH(QString, reason);
        QStringList log;
        NkCreationSettings settings = sqlServerSettings(log, failOn);
        settings.timeoutSeconds = timeoutSeconds;
        try {
            create(settings);
            QFAIL("a failed creation must raise");
        } catch (const NkError &error) {
            QVERIFY(error.message().startsWith(u"Veritabanı oluşturma sırasında hata meydana geldi.\r\n"_s));
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
        QCOMPARE(log, expected);
    }

    void missingPartCreatesNothing()
    {
        QStringList log;
        NkCreationSettings settings = sqlServerSettings(log, {});
        settings.archivePart = [](const QString &, const QString &) { return QStringList(); };
        QVERIFY_THROWS_EXCEPTION(NkError, create(settings));
        QVERIFY(log.isEmpty());
    }

    void successKeepsTheDatabase()
    {
        QStringList log;
        NkCreationSettings settings = sqlServerSettings(log, {});
        create(settings);
        QCOMPARE(log.mid(log.size() - 2), (QStringList{u"CREATE TABLE E (F INT)"_s, u"close"_s}));
        QVERIFY(!log.join(u'\n').contains(u"DROP DATABASE"_s));
    }

private:
    TempProgramFolder m_folder;

    NkCreationSettings sqlServerSettings(QStringList &log, const QStringList &failOn) const
    {
        NkCreationSettings settings;
        settings.databaseType = dbtSQLServer;
        settings.iniDizini = m_folder.path();
        settings.utilsDizini = u"C:\\Utils\\"_s;
        settings.archivePart = [](const QString &, const QString &) { return Part; };
        settings.sqlServerSession = [&log, failOn](const NkSqlServerLogin &) {
            return std::make_unique<RecordingSqlServer>(log, failOn);
        };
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
