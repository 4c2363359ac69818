// Brings fresh company databases up to the program's structure version, ours
// (the structure applier) against isql-fb running the same final statements,
// each side on databases of its own. Also times the developer run's report for
// 20 company-years: every statement of every module database listed.
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST/MERKAN_TEST_FB_PORT and
// MERKAN_TEST_FB_DIR (scripts/test.sh sets them).
#include "bench/support/BenchServer.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/SchemaDescription.h"
#include "dblife/ScriptApplier.h"
#include "dblife/StructureHolders.h"
#include "dblife/UpdateReport.h"
#include "tests/support/CompanyDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Databases = 20;
const QString Collation = u"UNICODE_CI_AI"_s;

// The base objects go in here, before a side's timer starts, so neither side is charged for them.
// The returned vector owns the databases, and clearing it destroys the whole set.
std::vector<std::unique_ptr<CompanyDatabase>> freshDatabases()
{
    std::vector<std::unique_ptr<CompanyDatabase>> databases;
    for (int i = 0; i < Databases; ++i) {
        auto database = std::make_unique<CompanyDatabase>();
        database->create();
        auto connection = database->database().connection();
        connection->Open();
        nkInstallFirebirdBaseObjects(*connection, u"UTF8"_s, Collation);
        databases.push_back(std::move(database));
    }
    return databases;
}

// Both sides take their statement settings from here, so isql and the applier get the same dialect
// and collation. The log path matters only to the applier; the other callers pass an empty one and
// use just the statements part.
NkApplySettings applySettings(const QString &logPath)
{
    return {{dbtFirebird, Collation, false, {}}, NkUpdateMode::Normal, logPath};
}

// The statements the applier runs, as one isql script: each item's lines,
// its version and a commit.
QString isqlScript(const NkScriptHolder &holder)
{
    QString script;
    const NkStatementSettings settings = applySettings({}).statements;
    for (const NkScriptItem &item : holder.items) {
        for (const QString &line : item.Strings)
            script += nkStructureStatement(line, settings, false) + u'\n';
        // The item's name goes in unquoted as the new version, so it has to be a number: an item
        // named 12 ends with SET GEN_VALUE=12 and a commit of its own.
        script += u"UPDATE GEN_IDT SET GEN_VALUE=%1 WHERE GEN_NAME='VERSION_ID_GEN';\nCOMMIT;\n"_s.arg(item.Name);
    }
    return script;
}

// The time covers the whole life of the isql process: start, connection, script and exit.
qint64 runIsql(const QString &databasePath, const QString &script)
{
    // Builds host/port:path, or host:path when no port is set: host db, port 3051 and file
    // /x/a.fdb give db/3051:/x/a.fdb.
    QString target = TestDatabase::host();
    if (const QString port = qEnvironmentVariable("MERKAN_TEST_FB_PORT"); !port.isEmpty())
        target += u'/' + port;
    QElapsedTimer timer;
    timer.start();
    QProcess isql;
    isql.start(u"isql-fb"_s, {u"-q"_s, u"-user"_s, TestDatabase::user(), u"-password"_s, TestDatabase::password(),
                              target + u':' + databasePath});
    isql.write(script.toUtf8());
    // isql reads its statements from standard input and ends at end of file; without this close it
    // would keep waiting for more until the ten-minute limit below.
    isql.closeWriteChannel();
    isql.waitForFinished(600000);
    return timer.nsecsElapsed();
}

// The report of a developer run over that many company-years; returns its
// lines and the time it took.
std::pair<qsizetype, qint64> timeReport(int companyYears)
{
    const NkStatementSettings settings = applySettings({}).statements;
    // Filled before the timer starts, so loading the holders stays out of the measured time. The
    // flag is handed to nkStructureStatement with each line.
    std::vector<std::pair<NkScriptHolder, bool>> holders; // with tokens or not
    for (const NkModuleSchema &schema : nkModuleSchemas()) {
        // A schema without a generic holder adds only its Firebird one.
        if (!schema.genericHolder.isEmpty())
            holders.emplace_back(nkModuleHolder(schema.genericHolder), true);
        holders.emplace_back(nkModuleHolder(schema.firebirdHolder), false);
    }
    QElapsedTimer timer;
    timer.start();
    NkUpdateReport report;
    for (int year = 0; year < companyYears; ++year) {
        for (const auto &[holder, withTokens] : holders) {
            const QString database = u"/data/C%1/2024/%2.FDB"_s.arg(year).arg(holder.name);
            for (const NkScriptItem &item : holder.items) {
                for (const QString &line : item.Strings)
                    report.add(database, u"(OK)"_s, item.Name, nkStructureStatement(line, settings, withTokens));
            }
        }
    }
    // Braced values are evaluated left to right, so the call to lines() finishes before the clock
    // is read and counts as part of the report's time.
    return {report.lines().size(), timer.nsecsElapsed()};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    if (!nkBenchServerReady(u"bench_update skipped: "_s))
        return 0;
    const NkScriptHolder holder = SirketStr(dbtFirebird);
    const QString script = isqlScript(holder);
    QTemporaryDir logs;
    TNkGenelCmp genel;

    auto forIsql = freshDatabases();
    qint64 isqlNs = 0;
    for (const auto &database : forIsql)
        isqlNs += runIsql(database->database().path(), script);
    // The isql set goes before ours is made, so the two sets never exist side by side.
    forIsql.clear();

    auto forUs = freshDatabases();
    qint64 ourNs = 0;
    for (const auto &database : forUs) {
        auto connection = database->database().connection();
        QElapsedTimer timer;
        timer.start();
        // Opening and closing are inside our time because isql's time includes its own connection.
        connection->Open();
        NkScriptApplier applier(genel, *connection, applySettings(logs.filePath(u"update.Log"_s)));
        applier.ScriptUygula(holder, false);
        connection->Close();
        ourNs += timer.nsecsElapsed();
    }
    constexpr int CompanyYears = 20;
    const auto [reportLines, reportNs] = timeReport(CompanyYears);
    out << "report_company_years=" << CompanyYears << " report_lines=" << reportLines
        << " report_ms=" << reportNs / 1000000 << '\n';
    out << "databases=" << Databases << " items=" << holder.items.size() << '\n';
    out << "isql_ms=" << isqlNs / 1000000 << " ours_ms=" << ourNs / 1000000 << '\n';
    // Above 1 means ours is faster: 3000 ms for isql against 1500 ms for ours prints 2.
    out << "update_ratio=" << double(isqlNs) / double(ourNs) << Qt::endl;
    return 0;
}
