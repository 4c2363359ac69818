/*
 * Checks where the program keeps its databases and what they are called, for Firebird files and
 * for SQL Server names. Tests that touch folders first create a TempSuite, which points the
 * program folder into a temporary directory, and then build a layout from settings and ask it for
 * folders, paths or names. The suite has to exist before those calls and outlive them, since the
 * override is an environment variable shared by the whole process. Company and year come from
 * plain values or, in one test, from small one-row data sets.
 */
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/ProgramFolders.h"
#include "core/db/NkDataSet.h"
#include "core/files/DatabaseLayout.h"
#include "platform/ProgramFolder.h"
#include "tests/support/ScriptedSettings.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A suite folder with the program in its "Program" subfolder, so the data
// folders land inside the temporary folder.
class TempSuite
{
public:
    // m_dir already exists when this body runs. Only "Program" is created, so any other folder a
    // test finds was made by the code under test.
    TempSuite()
    {
        QDir(m_dir.path()).mkpath(u"Program"_s);
        qputenv(platform::ProgramFolderVariable, (m_dir.path() + u"/Program"_s).toUtf8());
    }
    // The variable is cleared before m_dir deletes the folder, so later tests do not inherit a
    // path that is gone. Two suites alive at once would overwrite each other's setting.
    ~TempSuite() { qunsetenv(platform::ProgramFolderVariable); }
    // Ends in a slash, so tests append names directly.
    QString path() const { return m_dir.path() + u'/'; }

private:
    QTemporaryDir m_dir;
};

// Holds a single row in memory, so a test can supply columns without a database.
class RowDataSet : public NkDataSet
{
public:
    // Names and values are matched by position and must be equally long.
    RowDataSet(QStringList names, std::vector<QVariant> row) : m_names(std::move(names)), m_row(std::move(row)) {}

protected:
    void InternalOpen() override
    {
        // The fields have to exist before the row is appended. All are strings, even where a test
        // passes a number such as 2024.
        for (const QString &name : m_names)
            AddField(name, NkDataType::String, 40);
        AppendRow(m_row);
    }

private:
    QStringList m_names;
    std::vector<QVariant> m_row;
};

// The path addition comes before the alias, so a test that needs just an alias passes {} for the
// addition.
NkLayoutSettings settings(TDatabaseType type, const QString &pathAddition = {}, const QString &alias = {},
                          bool offline = false)
{
    NkLayoutSettings s;
    s.databaseType = type;
    s.pathAddition = pathAddition;
    s.aliasAddition = alias;
    s.offline = offline;
    return s;
}

// The flag for an own folder follows from the text: an empty ownFolder means false, so flag and
// folder cannot disagree.
NkCompanyYear companyYear(const QString &code, const QString &year, const QString &ownFolder = {})
{
    return NkCompanyYear{code, year, !ownFolder.isEmpty(), ownFolder};
}

} // namespace

class TestDbLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dataFolder_data();
    void dataFolder();
    void dataFolderFromSettings();
    void databasePath_data();
    void databasePath();
    void fileStylePathOnSqlServerIgnoresOwnFolder();
    void unsafeNamesAreRefused_data();
    void unsafeNamesAreRefused();
    void namesByEngine();
    void companyYearFromDataSets();
    void siblingProgramAndSettingsFolder();
};

void TestDbLayout::dataFolder_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("addition");
    QTest::addColumn<QString>("folder");
    QTest::newRow("firebird") << int(dbtFirebird) << false << QString() << u"Database_FB/"_s;
    // The name is built up in order: "Database_FB", then "_OL" for offline, then the addition
    // "_2".
    QTest::newRow("firebird branch _2") << int(dbtFirebird) << true << u"_2"_s << u"Database_FB_OL_2/"_s;
    QTest::newRow("sql server") << int(dbtSQLServer) << false << QString() << u"Database_MSSQL/"_s;
    QTest::newRow("sql server addition") << int(dbtSQLServer) << false << u"-B"_s << u"Database_MSSQL-B/"_s;
}

void TestDbLayout::dataFolder()
{
    QFETCH(int, engine);
    QFETCH(bool, offline);
    QFETCH(QString, addition);
    QFETCH(QString, folder);
    TempSuite suite;
    const NkDatabaseLayout layout(settings(TDatabaseType(engine), addition, {}, offline));
    QCOMPARE(layout.VeritabaniDizini(), suite.path() + folder);
    // The suite started without this folder, so its presence shows that the layout created it.
    QVERIFY(QDir(suite.path() + folder).exists());
}

void TestDbLayout::dataFolderFromSettings()
{
    TempSuite suite;
    // The values are not passed to fromSettings(), which looks them up itself, so they must be in
    // place before the layouts are built.
    const ScriptedSettings values(
        {{u"OL_MODE"_s, u"1"_s}, {u"DBPATH_ADDITION"_s, u"_2"_s}, {u"DBALIAS_ADDITION"_s, u" XY "_s}});
    const NkDatabaseLayout firebird(NkLayoutSettings::fromSettings(dbtFirebird));
    const NkDatabaseLayout sqlServer(NkLayoutSettings::fromSettings(dbtSQLServer));
    QCOMPARE(firebird.VeritabaniDizini(), suite.path() + u"Database_FB_OL_2/"_s);
    // " XY " is trimmed and joined with an underscore to give "XY_". Firebird gets no prefix from
    // the same alias.
    QCOMPARE(sqlServer.DBOnEki(), u"XY_"_s);
    QCOMPARE(firebird.DBOnEki(), QString());
}

void TestDbLayout::databasePath_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("alias");
    // A key instead of the name itself, because the real name depends on the engine and is known
    // once the layout exists. A new key must also be added to the hash in databasePath(), or the
    // lookup yields an empty name.
    QTest::addColumn<QString>("pattern"); // field of the name table
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("ownFolder");
    QTest::addColumn<QString>("expected"); // "<data>" and "<suite>" stand for those folders

    // Mode "S" places the file under company and year: ABC/2024/ inside the data folder.
    QTest::newRow("fb year") << int(dbtFirebird) << QString() << u"Pelmar"_s << u"S"_s << QString()
                             << u"<data>ABC/2024/PELMAR.FDB"_s;
    // The own folder replaces the data folder, while ABC/2024/ is still added below it.
    QTest::newRow("fb year own folder") << int(dbtFirebird) << QString() << u"Pelmar"_s << u"S"_s
                                        << u"<suite>Data"_s << u"<suite>Data/ABC/2024/PELMAR.FDB"_s;
    QTest::newRow("fb company ignores own folder") << int(dbtFirebird) << QString() << u"Sirket"_s << QString()
                                                   << u"<suite>Data"_s << u"<data>SIRKET.FDB"_s;
    // A mode other than "S" is put in front of the name as it stands: "X_" and GMUHASEBE.FDB give
    // X_GMUHASEBE.FDB.
    QTest::newRow("fb other mode fills in") << int(dbtFirebird) << QString() << u"GMuhasebe"_s << u"X_"_s
                                            << QString() << u"<data>X_GMUHASEBE.FDB"_s;
    // On SQL Server the result is a database name, not a path, so company and year are joined with
    // underscores.
    QTest::newRow("mssql year") << int(dbtSQLServer) << QString() << u"Pelmar"_s << u"S"_s << QString()
                                << u"PELMAR7_ABC_2024_PELMAR"_s;
    // The blanks around the alias are trimmed, and the own folder has no effect on a database
    // name.
    QTest::newRow("mssql year alias with blanks") << int(dbtSQLServer) << u"  XY  "_s << u"Dosya2"_s << u"S"_s
                                                  << u"<suite>Data"_s << u"XY_PELMAR7_ABC_2024_DOSYA_2"_s;
    QTest::newRow("mssql company") << int(dbtSQLServer) << u"XY"_s << u"Sirket"_s << QString() << QString()
                                   << u"XY_PELMAR7_SIRKET"_s;
}

void TestDbLayout::databasePath()
{
    QFETCH(int, engine);
    QFETCH(QString, alias);
    QFETCH(QString, pattern);
    QFETCH(QString, mode);
    QFETCH(QString, ownFolder);
    QFETCH(QString, expected);
    TempSuite suite;
    const NkDatabaseLayout layout(settings(TDatabaseType(engine), {}, alias));
    const NkDatabaseNames names = layout.DBAdlari();
    const QHash<QString, QString> patterns{{u"Sirket"_s, names.SirketDBAdi},
                                           {u"Pelmar"_s, names.PelmarDBAdi},
                                           {u"GMuhasebe"_s, names.GMuhasebeDBAdi},
                                           {u"Dosya2"_s, names.Dosya2DBAdi}};
    // The placeholders are filled in here because the data slot runs before the temporary folder
    // exists.
    ownFolder.replace(u"<suite>"_s, suite.path());
    expected.replace(u"<suite>"_s, suite.path());
    expected.replace(u"<data>"_s, suite.path() + (engine == dbtFirebird ? u"Database_FB/"_s : u"Database_MSSQL/"_s));
    QCOMPARE(layout.VeritabaniYolu(patterns.value(pattern), mode, companyYear(u"ABC"_s, u"2024"_s, ownFolder)),
             expected);
}

void TestDbLayout::fileStylePathOnSqlServerIgnoresOwnFolder()
{
    TempSuite suite;
    const NkCompanyYear own = companyYear(u"ABC"_s, u"2024"_s, suite.path() + u"Data"_s);
    const NkDatabaseLayout sqlServer(settings(dbtSQLServer));
    const NkDatabaseLayout firebird(settings(dbtFirebird));
    // The file path stays in the data folder although the company year has its own folder;
    // Firebird, given the same values, moves to it.
    QCOMPARE(sqlServer.VeritabaniDosyaYolu(u"PELMAR.MDF"_s, u"S"_s, own),
             suite.path() + u"Database_MSSQL/ABC/2024/PELMAR.MDF"_s);
    QCOMPARE(firebird.VeritabaniDosyaYolu(u"PELMAR.FDB"_s, u"S"_s, own), suite.path() + u"Data/ABC/2024/PELMAR.FDB"_s);
    // An empty mode means a company-wide file, which stays in the data folder even with an own
    // folder set.
    QCOMPARE(firebird.VeritabaniDosyaYolu(u"SIRKET.FDB"_s, QString(), own), suite.path() + u"Database_FB/SIRKET.FDB"_s);
    QCOMPARE(sqlServer.CalismaYiliDizini(own), suite.path() + u"Data/ABC/2024/"_s); // YOL follows its own folder
}

void TestDbLayout::unsafeNamesAreRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("pathAddition");
    QTest::addColumn<QString>("alias");
    // Each row spoils one value and keeps the others valid or empty, so a refusal can be traced to
    // that value.
    QTest::newRow("code climbs") << u"../x"_s << u"2024"_s << QString() << QString();
    QTest::newRow("code with quote") << u"A'B"_s << u"2024"_s << QString() << QString();
    QTest::newRow("code empty") << QString() << u"2024"_s << QString() << QString();
    QTest::newRow("year with slash") << u"ABC"_s << u"20/24"_s << QString() << QString();
    QTest::newRow("path addition") << u"ABC"_s << u"2024"_s << u"/../etc"_s << QString();
    QTest::newRow("alias inner blank") << u"ABC"_s << u"2024"_s << QString() << u"X Y"_s;
    QTest::newRow("alias bracket") << u"ABC"_s << u"2024"_s << QString() << u"X]"_s;
}

void TestDbLayout::unsafeNamesAreRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, year);
    QFETCH(QString, pathAddition);
    QFETCH(QString, alias);
    TempSuite suite;
    for (TDatabaseType engine : {dbtFirebird, dbtSQLServer}) {
        const NkDatabaseLayout layout(settings(engine, pathAddition, alias));
        // The alias names SQL Server databases only; the path addition Firebird files only.
        const bool used = alias.isEmpty() ? pathAddition.isEmpty() || engine == dbtFirebird : engine == dbtSQLServer;
        // An alias row runs for SQL Server alone and a path addition row for Firebird alone; the
        // code and year rows run for both.
        if (!used)
            continue;
        try {
            // The layout was built outside the try block, so the refusal has to come from
            // DBAdlari() or VeritabaniYolu(), not from the constructor.
            layout.VeritabaniYolu(layout.DBAdlari().PelmarDBAdi, u"S"_s, companyYear(code, year));
            QFAIL("accepted");
        } catch (const NkError &error) {
            QVERIFY2(error.message().contains(u"yalnızca harf, rakam"_s), qPrintable(error.message()));
        }
    }
    // "/../etc" appended to "Database_FB" would lead to "etc" beside it in the suite; the name
    // must be refused before any such folder is made.
    QVERIFY(!QDir(suite.path() + u"etc"_s).exists());
}

void TestDbLayout::namesByEngine()
{
    // No TempSuite is needed, as names alone touch no folder.
    const NkDatabaseLayout firebird(settings(dbtFirebird, {}, u"XY"_s));
    const NkDatabaseLayout sqlServer(settings(dbtSQLServer, {}, u"XY"_s));
    // The %s is left open for VeritabaniYolu() to fill, and the alias XY does not show up in
    // Firebird names.
    QCOMPARE(firebird.DBAdlari().IKaynakDBAdi, u"%sIKAYNAK.FDB"_s);
    QCOMPARE(firebird.DBAdlari().Dosya2DBDosyaAdi, u"DOSYA_2.FDB"_s);
    QCOMPARE(sqlServer.DBAdlari().IMuhasebeDBAdi, u"XY_PELMAR7_%s_IMUHASEBE"_s);
    // The file name carries neither alias nor company, unlike the database name above.
    QCOMPARE(sqlServer.DBAdlari().DosyaDBDosyaAdi, u"DOSYA.MDF"_s);
    // Just the file's extension is swapped; the dot in the folder "a.b" is left alone. A name
    // without an extension gets one, as the next check shows.
    QCOMPARE(sqlServer.VeritabaniUzantisi(u"a.b/PELMAR.FDB"_s), u"a.b/PELMAR.MDF"_s);
    QCOMPARE(firebird.VeritabaniUzantisi(u"PELMAR"_s), u"PELMAR.FDB"_s);
}

void TestDbLayout::companyYearFromDataSets()
{
    // The flag arrives as the number 1 and the year as 2024; they must come out as true and as the
    // text "2024".
    RowDataSet sirket({u"SIRKETKODU"_s, u"VERIYOLU_KUL"_s, u"VERIYOLU"_s}, {u"ABC"_s, 1, u"/srv/data"_s});
    RowDataSet yil({u"CALISMA_YILI"_s}, {2024});
    sirket.Open();
    yil.Open();
    const NkCompanyYear row = NkCompanyYear::fromDataSets(sirket, yil);
    QCOMPARE(row.sirketKodu, u"ABC"_s);
    QCOMPARE(row.calismaYili, u"2024"_s);
    QVERIFY(row.veriYoluKul);
    QCOMPARE(row.veriYolu, u"/srv/data"_s);

    RowDataSet withoutFlag({u"SIRKETKODU"_s}, {u"ABC"_s});
    withoutFlag.Open();
    // A missing flag column raises an error instead of counting as "no own folder". The year row
    // is the one that worked above, so the company row must be the cause.
    QVERIFY_THROWS_EXCEPTION(NkError, NkCompanyYear::fromDataSets(withoutFlag, yil));
}

void TestDbLayout::siblingProgramAndSettingsFolder()
{
    TempSuite suite;
    // The sibling folder is found next to "Program", not inside it, and the path is returned
    // although no Pelmar7 folder was made.
    QCOMPARE(ProgramYolu(u"Pelmar7"_s, u"Pelmar.exe"_s), suite.path() + u"Pelmar7/Pelmar.exe"_s);
    QCOMPARE(AyarDizini(), suite.path() + u"Program/Settings/Ini/"_s);
    // "Program" was empty at the start, so AyarDizini() itself must have created Settings/Ini.
    QVERIFY(QDir(AyarDizini()).exists());
}

MERKAN_TEST_GUILESS_MAIN(TestDbLayout)
#include "tst_dblayout.moc"
