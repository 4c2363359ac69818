/*
 * Brings Firebird test databases up to their module versions through the update holders, then
 * checks the tables, columns, moved rows, procedures and triggers they end up with, and how a
 * killed update resumes. The SQL Server side is replayed as text into the same table-and-column
 * map that the Firebird catalogue is read into, so the two compare without a SQL Server. A typical
 * case creates a database, runs update under a log name, and reads back the catalogue, the log and
 * single values. initTestCase has to come first, since the cases use its folder, archives and
 * company connection. The company database is shared, so the case that adds rows to it takes them
 * out again.
 */
#include "core/databases/DatabaseCreation.h"
#include "core/databases/OfflineTriggers.h"
#include "core/db/NkAdConnection.h"
#include "core/files/ScriptArchive.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/PelmarGenelBase.h"
#include "core/sql/TSQLHelper.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/ErpRoutines.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/ScriptApplier.h"
#include "dblife/ServerObjects.h"
#include "dblife/StoredProcedures.h"
#include "dblife/StructureHolders.h"
#include "organisation/NkBranchCodeStatements.h"
#include "tests/dblife/ModuleUpdateRun.h"
#include "tests/support/ChildSignal.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/KilledChild.h"
#include "tests/support/PreparedDatabase.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <csignal>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QString &collation = moduleTestCollation;

using Columns = std::map<QString, QString>; // column -> type in the engines' common words
using Tables = std::map<QString, Columns>;

// The result refers into the list behind nkModuleSchemas(), so it is good for as long as that list
// lives. An unknown part throws, so a misspelt name ends the case at once instead of going on with
// an empty schema.
const NkModuleSchema &schemaOf(const QString &part)
{
    for (const NkModuleSchema &schema : nkModuleSchemas()) {
        if (schema.creationPart == part)
            return schema;
    }
    throw std::runtime_error("no schema");
}

// A SQL Server type in the words both engines share.
QString commonType(QString type)
{
    // Upper case first, because the pattern and the map below know upper-case words only.
    type = type.trimmed().toUpper();
    // The catalogue read from Firebird carries neither collation, nullability, keys nor identity,
    // so these are cut off before the lookup, which needs the bare type. For example "varchar(50)
    // COLLATE Turkish_CI_AS NOT NULL" becomes "VARCHAR(50)", and "FLOAT NOT NULL" becomes "FLOAT"
    // and then "DOUBLE".
    type.remove(QRegularExpression(u"\\s+COLLATE\\s+\\S+|\\s+NOT NULL|\\s+PRIMARY KEY|\\s+IDENTITY\\(1,1\\)"_s));
    static const std::map<QString, QString> twins{{u"FLOAT"_s, u"DOUBLE"_s}, {u"DOUBLE PRECISION"_s, u"DOUBLE"_s},      {u"DATETIME"_s, u"TIMESTAMP"_s},
                                                  {u"TEXT"_s, u"TEXT"_s},           {u"VARCHAR(MAX)"_s, u"TEXT"_s},
                                                  {u"VARBINARY(MAX)"_s, u"BINARY"_s}, {u"INT"_s, u"INTEGER"_s}};
    // A type without an entry passes unchanged, which is how VARCHAR(50) or SMALLINT meets the
    // same word from the Firebird side.
    const auto twin = twins.find(type);
    return twin == twins.end() ? type : twin->second;
}

// The SQL Server creation text and holders replayed as text: what tables and
// columns they leave.
class SqlServerReplay
{
public:
    // Reads the text line by line, with a non-empty table name meaning that the line is inside a
    // table's body. It relies on the layout: the head alone on its line, one column to a line, and
    // a closing line that starts with ");". Lines outside a body are passed over.
    void creationText(const QStringList &lines)
    {
        static const QRegularExpression create(u"^CREATE TABLE (\\w+) \\($"_s);
        QString table;
        for (const QString &line : lines) {
            const auto head = create.match(line);
            if (head.hasMatch()) {
                table = head.captured(1);
                // Indexing alone enters the table, so it exists in the map even before a column is
                // read.
                m_tables[table];
            } else if (line.startsWith(u");"_s)) {
                table.clear();
            } else if (!table.isEmpty()) {
                // The last column of a table has no comma, so one character is cut only where a
                // comma ends the line.
                const QString column = line.trimmed().chopped(line.trimmed().endsWith(u',') ? 1 : 0);
                // The first word is the column and the rest its type: "BLKODU INTEGER NOT NULL,"
                // is stored as BLKODU with INTEGER. Every line of the body is taken for a column.
                m_tables[table][column.section(u' ', 0, 0)] = commonType(column.section(u' ', 1));
            }
        }
    }

    // Applies one finished SQL Server statement to the map. The patterns are anchored at both
    // ends, and a text that fits none of them changes nothing, so a new form of structural
    // statement needs its own pattern here or the comparison with Firebird will differ.
    void statement(const QString &text)
    {
        // Handles a table created with a single column. The last group runs up to the closing
        // ");", so "CREATE TABLE T(BLKODU INTEGER NOT NULL PRIMARY KEY);" gives T the column
        // BLKODU of type INTEGER.
        static const QRegularExpression createTable(u"^CREATE TABLE (\\w+)\\((\\w+) (.*)\\);$"_s);
        static const QRegularExpression add(u"^ALTER TABLE (\\w+) ADD (\\w+) (.*);$"_s);
        // The type may be set off from the column by more than one space, unlike in the pattern
        // for ADD.
        static const QRegularExpression alter(u"^ALTER TABLE (\\w+) ALTER COLUMN (\\w+) +(.*);$"_s);
        static const QRegularExpression drop(u"^ALTER TABLE (\\w+) DROP COLUMN (\\w+);$"_s);
        static const QRegularExpression rename(u"^EXEC sp_rename '(\\w+)\\.(\\w+)', '(\\w+)', 'COLUMN';$"_s);
        static const QRegularExpression dropTable(u"^DROP TABLE (\\w+);$"_s);
        // Only creation may add a table. The other branches reach it with at(), which throws for a
        // table that is not there, so statements have to arrive in the order the holders run them.
        // A rename carries the type over to the new name. By default a QVERIFY that fails in here
        // records the failure and leaves this method, while the caller goes on.
        if (const auto m = createTable.match(text); m.hasMatch())
            m_tables[m.captured(1)][m.captured(2)] = commonType(m.captured(3));
        else if (const auto m = add.match(text); m.hasMatch())
            m_tables.at(m.captured(1))[m.captured(2)] = commonType(m.captured(3));
        else if (const auto m = alter.match(text); m.hasMatch())
            m_tables.at(m.captured(1)).at(m.captured(2)) = commonType(m.captured(3));
        else if (const auto m = drop.match(text); m.hasMatch())
            QVERIFY(m_tables.at(m.captured(1)).erase(m.captured(2)) == 1);
        else if (const auto m = rename.match(text); m.hasMatch())
            m_tables.at(m.captured(1))[m.captured(3)] = m_tables.at(m.captured(1)).extract(m.captured(2)).mapped();
        else if (const auto m = dropTable.match(text); m.hasMatch())
            QVERIFY(m_tables.erase(m.captured(1)) == 1);
        else if (text.contains(u"INFORMATION_SCHEMA.COLUMNS WHERE DATA_TYPE = 'text'"_s))
            return; // TEXT and VARCHAR(MAX) are one type here
    }

    const Tables &tables() const { return m_tables; }

private:
    // Filled in call order: the creation text has to come before the holders' statements, because
    // these alter the tables it makes.
    Tables m_tables;
};

// The tables and columns of a Firebird database, temporary tables aside.
Tables firebirdCatalogue(TNkAdConnection &connection)
{
    QSqlQuery query(connection.Database());
    // A column's type is stored with its domain, so RDB$RELATION_FIELDS is joined to RDB$FIELDS
    // through RDB$FIELD_SOURCE. System tables go by their flag, views by their BLR, and temporary
    // tables by the relation type. The system tables pad names with blanks, and without TRIM they
    // would not equal the names the tests look up.
    query.exec(u"SELECT TRIM(R.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
               "F.RDB$CHARACTER_LENGTH FROM RDB$RELATIONS R JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = "
               "R.RDB$RELATION_NAME JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE "
               "COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL AND R.RDB$RELATION_TYPE = 0"_s);
    Tables tables;
    while (query.next()) {
        const int type = query.value(2).toInt();
        QString name;
        // Turns Firebird's type codes into the words commonType gives, so both sides can be
        // compared as strings. A whole-number code is read without its scale, so a NUMERIC stored
        // as BIGINT reads as BIGINT. An unlisted code keeps its number, as in "TYPE 12", and so
        // shows up in a failed comparison.
        switch (type) {
        case 7: name = u"SMALLINT"_s; break;
        case 8: name = u"INTEGER"_s; break;
        case 16: name = u"BIGINT"_s; break;
        case 27: name = u"DOUBLE"_s; break;
        case 35: name = u"TIMESTAMP"_s; break;
        // The length is counted in characters, not bytes, so a declared VARCHAR(50) reads as 50
        // whatever the character set.
        case 37: name = u"VARCHAR(%1)"_s.arg(query.value(4).toInt()); break;
        case 261: name = query.value(3).toInt() == 1 ? u"TEXT"_s : u"BINARY"_s; break;
        default: name = u"TYPE %1"_s.arg(type);
        }
        tables[query.value(0).toString()][query.value(1).toString()] = name;
    }
    return tables;
}

// Gives an empty string when the table or the column is missing, which the cases use to check that
// a column is gone. The whole catalogue is read on each call, so a case with many lookups is
// better off keeping one firebirdCatalogue result.
QString columnType(TNkAdConnection &connection, const QString &table, const QString &column)
{
    const Tables tables = firebirdCatalogue(connection);
    const auto found = tables.find(table);
    if (found == tables.end() || !found->second.count(column))
        return {};
    return found->second.at(column);
}

// A line indented by three spaces reports a command, and one that was run ends with " : OK...".
// Lines with less indentation do not count as failures, whatever they say.
bool failedLine(const QString &line)
{
    return line.startsWith(u"   "_s) && !line.endsWith(u" : OK..."_s);
}

QStringList failedLogLines(const QString &logPath)
{
    QStringList failed = updateLogLines(logPath);
    failed.removeIf([](const QString &line) { return !failedLine(line); });
    return failed;
}

// Each table's rows and the sums of its number columns but the key, which a
// killed copy's generator steps may move.
std::map<QString, QString> tableTotals(TNkAdConnection &connection, const Tables &tables)
{
    // These are the words firebirdCatalogue gives, so a type renamed there would drop out of the
    // sums without notice unless it is renamed here too.
    static const QStringList numbers{u"SMALLINT"_s, u"INTEGER"_s, u"BIGINT"_s, u"DOUBLE"_s};
    std::map<QString, QString> totals;
    // Builds one query per table. A lost or doubled row changes the count, a changed number
    // changes a sum, and text columns are not compared. Two rows with MIKTARI 2.5 and 3 give
    // COUNT(*)=2 SUM("MIKTARI")=5.5. In an empty table the sum is null and leaves nothing after
    // its equals sign.
    for (const auto &[table, columns] : tables) {
        QStringList sums{u"COUNT(*)"_s};
        for (const auto &[column, type] : columns) {
            if (column != u"BLKODU" && numbers.contains(type))
                sums << u"SUM(\"%1\")"_s.arg(column);
        }
        QSqlQuery query(connection.Database());
        // Names come from the catalogue in their stored spelling, so they are quoted to match
        // exactly, reserved words included.
        query.exec(u"SELECT %1 FROM \"%2\""_s.arg(sums.join(u", "_s), table));
        QStringList values;
        if (query.next()) {
            for (qsizetype i = 0; i < sums.size(); ++i)
                values << sums[i] + u'=' + query.value(int(i)).toString();
        }
        // A query that gives no row leaves the total empty, which differs from a counted table's
        // text, since that starts with COUNT(*)=.
        totals[table] = values.join(u' ');
    }
    return totals;
}

// Runs the update child on the databases and kills it with SIGKILL once its
// log has `lines` lines (unless it ends before). Returns the log's lines.
QStringList runAndKill(const QString &erp, const QString &company, const QString &log, int lines)
{
    // A local object, so that when one of the throws below leaves this function, the QProcess
    // destructor ends a child still running.
    QProcess child;
    child.start(QStringLiteral(MERKAN_UPDATE_CHILD), {erp, company, log});
    if (!child.waitForStarted())
        throw std::runtime_error("the child did not start");
    // The wait ends when the log is long enough, when the child ends by itself, or after ten
    // minutes with a throw. qWaitFor keeps the event loop going, which is what lets child.state()
    // change. As the log is polled, it may have grown past `lines` by the time the signal is sent.
    if (!QTest::qWaitFor([&] { return updateLogLines(log).size() >= lines || child.state() == QProcess::NotRunning; },
                         600000))
        throw std::runtime_error("the child's log stopped growing");
    if (child.state() != QProcess::NotRunning)
        signalChild(child, SIGKILL);
    // Waits without a limit until the process is gone, so that the log read next cannot grow any
    // more and the child no longer works on the database.
    child.waitForFinished(-1);
    return updateLogLines(log);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before and
// cleanupTestCase after them, and calls a slot's _data twin first to get its rows. One object
// serves all the cases, so the members keep their state from case to case.
class TestModuleUpdate : public QObject
{
    Q_OBJECT

private:
    // What an update never killed left, by whether its copy fails.
    struct NeverKilled
    {
        // The distinct log lines that failed, kept as a set because a resumed run is compared by
        // which lines failed and not by their order.
        QSet<QString> failed;
        // The number update returned, from which the final message is made.
        int failures = 0;
        Tables tables;
        std::map<QString, QString> totals;
        // The rows left in MRP_EMIRLERI_FASON as one text. It stays empty unless the copy fails,
        // since a copy that works is followed by the drop of the columns it read.
        QString fason;
        // The length of the whole log, which bounds the random line at which a child is killed.
        int lines = 0;
    };

    TempProgramFolder m_program;
    std::map<QString, NeverKilled> m_neverKilled; // by fixture
    QString m_folder;
    CompanyDatabase m_company;
    // Opened once in initTestCase and used by the ERP routines of all the cases. Being declared
    // after m_company, it would also be destroyed before it.
    std::unique_ptr<TNkAdConnection> m_companyConnection;
    TNkGenelCmp m_genel;
    TSQLHelper m_sqlHelper;

    std::unique_ptr<TNkAdConnection> createDatabase(const QString &part)
    {
        return moduleTestDatabase(m_folder, m_program.path(), part);
    }

    // Runs given the same log name write to the same path. The staged and the resumed updates use
    // this to find the lines of their runs in one place.
    NkApplySettings settings(const QString &logName) const { return moduleUpdateSettings(m_program.filePath(logName)); }

    NkRoutineList routines(TNkAdConnection &erp)
    {
        // The company connection is dereferenced here, so initTestCase must have set it.
        return nkErpRoutines(m_genel, erp, *m_companyConnection, [] { return qint64(1); });
    }

    // Brings the database up to the version through the kind's holders;
    // returns the failed lines.
    int update(TNkAdConnection &connection, const NkModuleSchema &schema, const QString &logName,
               int version = std::numeric_limits<int>::max())
    {
        // Only the ERP kind gets routines. The default version is the largest int and so sets no
        // limit, while 23 stops there and lets a case add rows in the old structure before it
        // calls update again on the same database.
        const NkRoutineList erpRoutines = schema.creationPart == u"pelmardb" ? routines(connection) : NkRoutineList{};
        return applyModuleHolders(m_genel, connection, schema, settings(logName), erpRoutines, version);
    }

    // The generators whose creation fails, in the order the update meets them.
    static QStringList failingGenerators()
    {
        // The order matters, because cases pick from this list by position: the first is created
        // in item 28, the other two in item 137.
        return {u"OTEL_UYANDIRMA_GEN"_s, u"BANKA_POS_DETAY_GEN"_s, u"STOK_DEPO_GEN"_s};
    }

    // Where the record of a run stopped before the line of the item stands:
    // "<item>:<line after the last done>".
    static QString recordBefore(const QString &kill)
    {
        // Lines count from 0, and the caller reads the record as its version and its line plus
        // one. For "24:5" the last line done is 4 of item 24, so the text comes back as it is. For
        // "25:0" nothing of item 25 was done, so the record still stands at the end of the item
        // before.
        const int item = kill.section(u':', 0, 0).toInt();
        const int line = kill.section(u':', 1).toInt();
        if (line > 0)
            return kill;
        QString record;
        // The last match wins, which relies on the item numbers rising through the generic and
        // then the Firebird holder. Items without lines are passed over because no line of theirs
        // could be recorded. If item 24 is the nearest one below 25 and has n lines, the result is
        // "24:n".
        for (const NkScriptItem &script : nkModuleHolder(u"StrON"_s).items + nkModuleHolder(u"StrON_FB"_s).items) {
            if (script.Name.toInt() < item && !script.Strings.isEmpty())
                record = u"%1:%2"_s.arg(script.Name).arg(script.Strings.size());
        }
        return record;
    }

    std::unique_ptr<TNkAdConnection> seededErp(const QString &fixture)
    {
        // Version 23 is the last one before item 24, which makes the first copy. The bonus and
        // required-field rows go in here as well, although dataMovesKeepTheRows adds them at later
        // versions, so that all three moves still lie ahead of the kill. The fixture "moving" adds
        // nothing more.
        auto connection = createDatabase(u"pelmardb"_s);
        if (update(*connection, schemaOf(u"pelmardb"_s), u"seeding.Log"_s, 23) != 0)
            throw std::runtime_error("the update to the seeding version failed");
        dbRun(*connection, fasonRows() + bonusRows() + requiredFieldRows());
        if (fixture == u"failing copy") // the copy does not fill this column, so it fails
            dbRun(*connection, {u"ALTER TABLE MRP_EMIRLERI_FASON_STOK ADD ZORUNLU INTEGER NOT NULL"_s});
        // Creating the generators beforehand makes the update's own CREATE GENERATOR fail for each
        // of them, as the names are taken.
        if (fixture == u"failing generators") {
            for (const QString &generator : failingGenerators())
                dbRun(*connection, {u"CREATE GENERATOR "_s + generator});
        }
        return connection;
    }

    // Takes the result of an update never killed, lets a child start the same update on a second
    // database and kills it, finishes that update in this process, and compares the two. The
    // checks return from this method at the first failure, so a later step can rely on the earlier
    // ones.
    void killedUpdateCase(const QString &fixture, const QString &kill)
    {
        const NkModuleSchema &erp = schemaOf(u"pelmardb"_s);
        const bool failingCopy = fixture == u"failing copy";
        // Reads the four columns the copy of item 24 takes, in key order. It can be run only where
        // they still exist, which after a full update means the failing copy.
        const QString fason = u"SELECT LIST(BLSTKODU || ':' || MIKTARI || ':' || BIRIMI || ':' || FIYATI, ' ') FROM "
                              "(SELECT * FROM MRP_EMIRLERI_FASON ORDER BY BLKODU)"_s;
        // Without its spaces the fixture fits a file name, as in whole_failingcopy.Log.
        const QString tag = QString(fixture).remove(u' ');
        // A full update is slow and its result is the same for every row of a fixture, so it is
        // run for the first row and kept.
        if (!m_neverKilled.count(fixture)) {
            auto whole = seededErp(fixture);
            const QString wholeLog = u"whole_%1.Log"_s.arg(tag);
            NeverKilled &reference = m_neverKilled[fixture];
            reference.failures = update(*whole, erp, wholeLog);
            // A failing copy counts as five: the copy itself and the four drops it holds back.
            // Three generators that exist already count as three, and the rows to move alone give
            // no failure.
            QCOMPARE(reference.failures, failingCopy ? 5 : fixture == u"failing generators" ? 3 : 0);
            const QStringList failed = failedLogLines(m_program.filePath(wholeLog));
            reference.failed = QSet<QString>(failed.begin(), failed.end());
            reference.tables = firebirdCatalogue(*whole);
            reference.totals = tableTotals(*whole, reference.tables);
            if (failingCopy) // kept only when the copy fails
                reference.fason = dbScalar(*whole, fason).toString();
            // Set last, so an entry left half filled by a failure above keeps 0 here, and later
            // rows of the fixture stop at the check on the number of lines instead of comparing
            // with it.
            reference.lines = int(updateLogLines(m_program.filePath(wholeLog)).size());
        }
        const NeverKilled &reference = m_neverKilled.at(fixture);
        if (failingCopy)
            QCOMPARE(reference.fason,
                     u"100:2.500000000000000:KG:4.000000000000000 101:3.000000000000000:AD:7.000000000000000"_s);
        // Also makes sure that the draw of a random line below has a range to draw from.
        QVERIFY(reference.lines > 100);

        // Seeded just like the reference, so any difference at the end comes from the kill. The
        // connection is closed before the child starts, which leaves the database to the child
        // alone.
        auto connection = seededErp(fixture);
        const QString database = connection->Params().Value(u"Database"_s);
        connection->Close();
        const QString company = m_company.database().path();
        // The row's tag makes the log name its own. A log shared with another row would already
        // hold lines, and the kill would come too early.
        const QString logName = u"killed_%1_%2.Log"_s.arg(tag, QString::fromLatin1(QTest::currentDataTag()).remove(u' '));
        const QString log = m_program.filePath(logName);
        // Names the place of the kill in the failure messages. For a random kill these are where
        // the drawn line can be found again.
        QString point = kill;
        if (kill == u"random") {
            // The upper bound is exclusive: with 500 lines the draw gives 1 to 499, so the kill is
            // aimed before the last line.
            const int at = QRandomGenerator::global()->bounded(1, reference.lines);
            point = u"line %1"_s.arg(at);
            QVERIFY(runAndKill(database, company, log, at).size() >= at);
        } else {
            // The two extra arguments, item and line, make the child stop before that line and
            // print "stopped", and the kill follows that one printed line. "24:4" is passed as 24
            // and 4. Unlike the polled log, this fixes exactly which commands were done.
            const ChildRun run = runAndKill(QStringLiteral(MERKAN_UPDATE_CHILD),
                                            {database, company, log, kill.section(u':', 0, 0), kill.section(u':', 1)}, 1);
            QVERIFY2(run.killed && run.printed == QStringList{u"stopped"_s}, qPrintable(run.printed.join(u'\n')));
        }
        // Before the resume the log may lack failures still to come, so it is checked only for
        // lines the reference did not fail.
        for (const QString &line : updateLogLines(log))
            QVERIFY2(!failedLine(line) || reference.failed.contains(line), qPrintable(point + u": "_s + line));
        // A killed child cannot detach, and the server takes its time to notice. Until its
        // attachment is gone, its open work could stand in the way of the resumed update.
        QTRY_COMPARE_WITH_TIMEOUT(otherAttachments(database), 0, WorkWaitMs);

        connection->Open();
        // SATIR holds the last line done, counted from 0, so one is added to get the line where
        // the next run starts. After a kill at "24:5" the record has 24 and 4. A random kill is
        // left out because its exact line is not known.
        if (kill != u"random") // the record names the line before the kill
            QCOMPARE(dbScalar(*connection, u"SELECT VERSIYON || ':' || (SATIR + 1) FROM DBUPDATE_ADIM"_s).toString(),
                     recordBefore(kill));
        const int failures = update(*connection, erp, logName);
        // The messages are built with the same folder, so they differ only if the counts give
        // different texts. The count of the resumed run has to take in failures from the killed
        // run, which this process did not see happen.
        if (kill != u"random") {
            const QString logFolder = m_program.path();
            QCOMPARE(nkUpdateFinalMessage(failures, logFolder), nkUpdateFinalMessage(reference.failures, logFolder));
        }
        const QStringList failed = failedLogLines(log);
        // Compared as sets, so a line that failed in both runs counts once, while a missing or a
        // new one still shows.
        QVERIFY2(QSet<QString>(failed.begin(), failed.end()) == reference.failed,
                 qPrintable(u"killed at %1: "_s.arg(point) + failed.join(u'\n')));
        QVERIFY2(firebirdCatalogue(*connection) == reference.tables, qPrintable(u"killed at "_s + point));
        // Built from the reference's tables, so both totals sum the same columns in the same order
        // and have an entry for each reference table. The loop then names the first table that
        // differs.
        const std::map<QString, QString> totals = tableTotals(*connection, reference.tables);
        for (const auto &[table, total] : reference.totals)
            QVERIFY2(totals.at(table) == total,
                     qPrintable(u"%1 killed at %2: %3, %4 expected"_s.arg(table, point, totals.at(table), total)));
        if (failingCopy)
            QCOMPARE(dbScalar(*connection, fason).toString(), reference.fason);
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // the reminder rows are built by the ERP statement classes
        m_sqlHelper.GenelCmp = &m_genel;
        // The addresses of members are handed over, so this object has to outlive the statement
        // classes' use of them. The helper gets its GenelCmp before that.
        TPelmarBase::SetComponents(&m_genel, &m_sqlHelper);
        // The random part is 32 hex digits without braces or dashes, so that runs going on at the
        // same time do not share a folder.
        m_folder = TestDatabase::folder() + u"/m_"_s + QUuid::createUuid().toString(QUuid::Id128);
        openFolderToServer(m_folder, m_folder);
        // The creation archive is written by the test, while the two others are copied from the
        // build's output. mtsMS.azt is read later as the SQL Server creation text.
        writeFirebirdCreationArchive(m_program.path());
        for (const QString &archive : {u"mtsMS.azt"_s, u"mtsFBPRC.azt"_s})
            QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/") + archive, m_program.filePath(archive)));
        m_company.create();
        m_companyConnection = m_company.database().connection();
        m_companyConnection->Open();
    }

    void cleanupTestCase()
    {
        m_companyConnection.reset();
        // an initTestCase that stopped early named no folder: QDir("") is the working folder
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
    }

    void eachKindComesToItsVersion_data()
    {
        // A schema added to nkModuleSchemas() gets its row without a change here.
        QTest::addColumn<QString>("part");
        for (const NkModuleSchema &schema : nkModuleSchemas())
            QTest::newRow(qPrintable(schema.creationPart)) << schema.creationPart;
    }

    void eachKindComesToItsVersion()
    {
        QFETCH(QString, part);
        const NkModuleSchema &schema = schemaOf(part);
        auto connection = createDatabase(part);
        // Installed before the work starts, so that dialogs raised on the way are recorded and can
        // be checked at the end.
        auto dialogs = ScriptedDialogs::install();
        const QString log = part + u".Log"_s;
        // One applier runs both holders, so its failure count covers both. The flag is true for
        // the generic holder and false for an engine's, in ScriptUygula here and in
        // nkStructureStatement further down.
        NkScriptApplier applier(m_genel, *connection, settings(log));
        const NkScriptHolder engineHolder = nkModuleHolder(schema.firebirdHolder);
        if (!schema.genericHolder.isEmpty()) {
            const NkScriptHolder generic = nkModuleHolder(schema.genericHolder);
            // On a new database the number of items applied has to be the holder's full size, so
            // an item skipped by mistake shows even if it would have raised no error.
            QCOMPARE(applier.ScriptUygula(generic, true), generic.items.size());
            QCOMPARE(applier.structureVersion(), generic.lastVersion());
        }
        // the end of the generic holder goes on with the engine holder's first item
        QCOMPARE(applier.ScriptUygula(engineHolder, false, part == u"pelmardb" ? routines(*connection) : NkRoutineList{}),
                 engineHolder.items.size());
        QCOMPARE(applier.structureVersion(), engineHolder.lastVersion());
        QVERIFY2(failedLogLines(m_program.filePath(log)).isEmpty(),
                 qPrintable(failedLogLines(m_program.filePath(log)).join(u'\n')));
        QCOMPARE(applier.failures(), 0);

        QStringList scripts;
        NkProcedureSettings procedures;
        procedures.collation = collation;
        procedures.charset = u"WIN1254"_s;
        procedures.programDizini = m_program.path();
        // Judged by the dialogs: the procedures count as built when none was shown.
        RecreateStoredProcedures(m_genel, scripts, *connection, part, procedures);
        QVERIFY2(dialogs->shown().isEmpty(), qPrintable(dialogs->texts().join(u'\n')));

        // A new applier knows nothing of the first one's work, so an answer of 0 shows that the
        // position reached is kept in the database and that a finished update is not run twice.
        NkScriptApplier again(m_genel, *connection, settings(log));
        QCOMPARE(again.ScriptUygula(engineHolder, false), 0);

        // The SQL Server text gives the same tables and columns.
        SqlServerReplay replay;
        // Replayed in the order used for Firebird: creation text, generic holder, then the
        // engine's own. Another order would alter columns that do not exist yet.
        replay.creationText(ArsivParcaOku(m_program.filePath(u"mtsMS.azt"_s), part));
        const NkStatementSettings sqlServer{dbtSQLServer, u"Turkish_CI_AS"_s, false, {}};
        if (!schema.genericHolder.isEmpty()) {
            for (const NkScriptItem &item : nkModuleHolder(schema.genericHolder).items) {
                for (const QString &line : item.Strings)
                    replay.statement(nkStructureStatement(line, sqlServer, true));
            }
        }
        for (const NkScriptItem &item : nkModuleHolder(schema.sqlServerHolder).items) {
            for (const QString &line : item.Strings)
                replay.statement(nkStructureStatement(line, sqlServer, false));
        }
        Tables firebird = firebirdCatalogue(*connection);
        // This table has no counterpart in the SQL Server text and would put the two sizes one
        // apart.
        firebird.erase(u"GEN_IDT"_s);
        QCOMPARE(firebird.size(), replay.tables().size());
        // With equal sizes, finding each SQL Server table in Firebird proves that both have the
        // same tables. The same holds for the columns: a column missing from Firebird reads as an
        // empty type and fails the type check, and an extra one fails the size check after it.
        for (const auto &[table, columns] : replay.tables()) {
            QVERIFY2(firebird.count(table) == 1, qPrintable(table));
            for (const auto &[column, type] : columns)
                QVERIFY2(firebird[table][column] == type, qPrintable(table + u'.' + column + u' ' + type + u" <> "_s
                                                                     + firebird[table][column]));
            QCOMPARE(firebird[table].size(), columns.size());
        }
    }

    // Every table and column the program relies on by name for the kind, with its type and
    // size where stated; every dropped one gone.
    void namedColumnsArePresent_data()
    {
        // "part" picks the database to create, and "kind" is the word that marks the matching
        // lines of the column list.
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("kind");
        QTest::newRow("ERP") << u"pelmardb"_s << u"ERP"_s;
        QTest::newRow("general ledger") << u"gmuhasebedb"_s << u"GMUHASEBE"_s;
        QTest::newRow("business ledger") << u"imuhasebedb"_s << u"IMUHASEBE"_s;
        QTest::newRow("human resources") << u"ikaynakdb"_s << u"IKAYNAK"_s;
        QTest::newRow("documents") << u"dosya_2db"_s << u"DOSYA_2"_s;
        QTest::newRow("company") << u"sirketdb"_s << u"SIRKET"_s;
        QTest::newRow("file") << u"dosyadb"_s << u"DOSYA"_s;
    }

    void namedColumnsArePresent()
    {
        QFETCH(QString, part);
        QFETCH(QString, kind);
        auto connection = createDatabase(part);
        const QString log = u"named_"_s + part + u".Log"_s;
        // These two parts are brought up from their own holders, without looking up a schema.
        if (part == u"sirketdb" || part == u"dosyadb") {
            NkScriptApplier applier(m_genel, *connection, settings(log));
            applier.ScriptUygula(part == u"sirketdb" ? SirketStr(dbtFirebird) : StrDosya(dbtFirebird), false);
            QCOMPARE(applier.failures(), 0);
        } else {
            QCOMPARE(update(*connection, schemaOf(part), log), 0);
        }
        const Tables tables = firebirdCatalogue(*connection);
        QFile list(QStringLiteral(MERKAN_TEST_DATA_DIR "/module_columns.tsv"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        int checked = 0;
        // The fields are, in order: kind, table, column, type, size, reader and state. Lines
        // starting with '#' and lines of fewer than seven fields are passed over, which also
        // covers the empty piece after the last line break.
        for (const QString &line : QString::fromUtf8(list.readAll()).split(u'\n')) {
            const QStringList fields = line.split(u'\t');
            if (line.startsWith(u'#') || fields.size() < 7 || fields[0] != kind)
                continue;
            const QString &table = fields[1], &column = fields[2], &type = fields[3], &size = fields[4];
            // the reader is named in words: a part of the program, never a number
            static const QRegularExpression digit(u"\\d"_s);
            QVERIFY2(!fields[5].isEmpty() && !fields[5].contains(digit), qPrintable(u"no reader named for "_s + line));
            const bool dropped = fields[6].startsWith(u"dropped by"_s);
            const auto found = tables.find(table);
            const bool present = found != tables.end() && found->second.count(column) == 1;
            // One check for both states: a column marked as dropped must be missing, and one not
            // so marked must be there.
            QVERIFY2(present != dropped, qPrintable(line));
            ++checked;
            // Has to stand before the type check, because for a dropped column `found` may be the
            // end iterator. A line without a type asks only that the column exists.
            if (dropped || type.isEmpty())
                continue;
            // The list uses its own words for two types, which are turned into those of
            // firebirdCatalogue. VARCHAR with size 50 becomes VARCHAR(50), and the others are
            // compared as written.
            static const std::map<QString, QString> catalogueWords{{u"DOUBLE PRECISION"_s, u"DOUBLE"_s},
                                                                   {u"BLOB TEXT"_s, u"TEXT"_s}};
            const auto word = catalogueWords.find(type);
            const QString expected = type == u"VARCHAR" ? u"VARCHAR(%1)"_s.arg(size)
                : word != catalogueWords.end()          ? word->second
                                                        : type;
            QVERIFY2(found->second.at(column) == expected, qPrintable(line + u" is "_s + found->second.at(column)));
        }
        // A kind that matches no line would otherwise pass without checking anything.
        QVERIFY(checked > 0);
    }

    // Rows at the version before each data move, then the whole update.
    void dataMovesKeepTheRows()
    {
        const NkModuleSchema &erp = schemaOf(u"pelmardb"_s);
        auto connection = createDatabase(u"pelmardb"_s);
        // Put in before the update, because the reminder rows are built from the company database
        // while it runs. A holder of the right is found by the whole code on its own line, so AYSE
        // is named for the transfer request and MEHMET is not.
        dbRun(*m_companyConnection,
              {u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD) VALUES (901, 'AYSE', '')"_s,
               u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD) VALUES (902, 'MEHMET', '')"_s,
               u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (911, 901, 1, "
               "'CARI' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'SIPARIS_TRANSFERTALEP_KNT')"_s,
               // only part of a right code: not a holder of it
               u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (912, 902, 1, "
               "'SIPARIS_TRANSFERTALEP_KNT_ESKI')"_s});
        // Each number is the version reached before its rows go in, so the rows fit that version's
        // structure. At 23, for example, the order rows are added with their old columns, and the
        // update to 53 moves them in item 24. The versions have to rise, since an update does not
        // go back.
        const std::vector<std::pair<int, QStringList>> stages{
            {23, fasonRows()},
            {53, bonusRows()},
            {60, requiredFieldRows()},
            {64, {u"INSERT INTO AYAR (BLKODU, CARIBKY_OTO_KONTROL, CARIBKY_OTO_KNT_MINLIMIT, CEK_SENET_VADE_UYARI, "
                  "CEK_SENET_UYARI_GUN, SRV_RNDHATIRLAT, STOK_ALIS_FIYATI_KONTROL, GENEL_BLOB) VALUES (1, 1, 250, 1, 3, 0, "
                  "0, '<[CARI_BKY_UYARI]>' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'AYSE|' || ASCII_CHAR(13) || "
                  "ASCII_CHAR(10) || '</[CARI_BKY_UYARI]>')"_s}},
            {86, {u"INSERT INTO MAIL_SMS_SABLON (BLKODU, MODUL, MAIL_SABLON) VALUES (1, 'FATURA', 'No: #FATURA#.BELGE_NO #X# #CARI#')"_s,
                  u"INSERT INTO MAIL_SMS_SABLON (BLKODU, MODUL, MAIL_SABLON) VALUES (2, 'FATURA', 'plain')"_s}},
            {114, {u"UPDATE AYAR SET EFATURA_KULLAN=1, EFATURA_URL='https://efatura.example', EFATURA_KULLANICI_ADI='firma'"_s}},
        };
        int failures = 0;
        // Failures are added up over the stages and the final update, so that a failure in an
        // early stage is not hidden by later ones.
        for (const auto &[version, fixture] : stages) {
            failures += update(*connection, erp, u"moves.Log"_s, version);
            dbRun(*connection, fixture);
        }
        failures += update(*connection, erp, u"moves.Log"_s);
        QVERIFY2(failures == 0, qPrintable(failedLogLines(m_program.filePath(u"moves.Log"_s)).join(u'\n')));

        // Some of these follow from the stages. The settings 1, 250 and the name AYSE become
        // CARI_BAKIYE:1:0:250:AYSE|, and the switch 1 with 3 days becomes CEKSENET_VADE:1:3:0:-.
        // In the mail template #FATURA# and #CARI# become TABLE(FATURA) and TABLE(CARI), while #X#
        // and the plain text stay. The counts of distinct keys show that the moved rows got keys
        // of their own.
        const std::vector<std::pair<QString, QString>> checks{
            {u"SELECT LIST(BLSTKODU || ':' || MIKTARI || ':' || BIRIMI || ':' || FIYATI, ' ') FROM (SELECT * FROM "
             "MRP_EMIRLERI_FASON_STOK ORDER BY BLSTKODU)"_s, u"100:2.500000000000000:KG:4.000000000000000 101:3.000000000000000:AD:7.000000000000000"_s},
            {u"SELECT COUNT(DISTINCT BLKODU) FROM MRP_EMIRLERI_FASON_STOK WHERE BLMASKODU IN (1, 2)"_s, u"2"_s},
            {u"SELECT LIST(BLCRKODU || ':' || BLCRHRKODU || ':' || BONUS_TUTARI || ':' || SILINDI || ':' || OFFLINE_DURUM, ' ') "
             "FROM (SELECT * FROM BONUSHR ORDER BY BLCRHRKODU)"_s,
             u"5:1:12.50000000000000:0:0 6:3:4.000000000000000:0:0"_s},
            {u"SELECT COUNT(DISTINCT BLKODU) FROM BONUSHR"_s, u"2"_s},
            {u"SELECT LIST(MODUL || '=' || ALAN_ADI, ' ') FROM (SELECT * FROM ZORUNLU_ALANLAR ORDER BY MODUL)"_s,
             u"CARI=CARIKODU IRSALIYE_1=BELGE_NO IRSALIYE_2=BELGE_NO IRSALIYE_3=BELGE_NO SIPARIS_1=TARIHI "
             "SIPARIS_2=TARIHI SIPARIS_3=TARIHI SIPARIS_4=TARIHI"_s},
            {u"SELECT COUNT(DISTINCT BLKODU) FROM ZORUNLU_ALANLAR"_s, u"8"_s},
            {u"SELECT LIST(MODUL || ':' || KONTROL_ET || ':' || UYARI_ONCESI_SURE || ':' || COALESCE(CAST(UYARI_EK_ALAN1 AS "
             "INTEGER), 0) || ':' || COALESCE(CAST(PERSONELLER AS VARCHAR(100)), '-') || ':' || UYARI_RENGI_NORMAL || ':' || "
             "UYARI_RENGI_GECIKEN, ' ') FROM (SELECT * FROM UYARI_HATIRLATMA ORDER BY BLKODU)"_s,
             u"CARI_BAKIYE:1:0:250:AYSE|:12093776:255 CEKSENET_VADE:1:3:0:-:12093776:255 TRANSFER_TALEP:1:0:0:AYSE|:12093776:255"_s},
            {u"SELECT LIST(CAST(MAIL_SABLON AS VARCHAR(100)), ' / ') FROM (SELECT * FROM MAIL_SMS_SABLON ORDER BY BLKODU)"_s,
             u"No: TABLE(FATURA).BELGE_NO #X# TABLE(CARI) / plain"_s},
            {u"SELECT BLKODU || ':' || EFATURA_KULLAN || ':' || EFATURA_URL || ':' || EFATURA_KULLANICI_ADI FROM EFATURA_AYAR"_s,
             u"1:1:https://efatura.example:firma"_s},
        };
        for (const auto &[sql, expected] : checks)
            QCOMPARE(dbScalar(*connection, sql).toString(), expected);
        // The moves end with dropping what they read, so the old columns must be gone once their
        // values are found in the new place.
        for (const QString &gone : {u"BLSTKODU"_s, u"MIKTARI"_s, u"BIRIMI"_s, u"FIYATI"_s})
            QVERIFY(columnType(*connection, u"MRP_EMIRLERI_FASON"_s, gone).isEmpty());
        QVERIFY(columnType(*connection, u"AYAR"_s, u"EFATURA_URL"_s).isEmpty());
        // a key drawn after the moves follows the moved rows
        QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('ZORUNLU_ALANLAR_GEN', 1)"_s).toLongLong() >
                     dbScalar(*connection, u"SELECT MAX(BLKODU) FROM ZORUNLU_ALANLAR"_s).toLongLong(), true);
        // Later cases run their ERP routines on the same company database, and these people would
        // turn up in their reminder rows.
        dbRun(*m_companyConnection, {u"DELETE FROM PERSONEL_YETKI WHERE BLKODU IN (911, 912)"_s,
                                     u"DELETE FROM PERSONEL WHERE BLKODU IN (901, 902)"_s});
    }

    // A child updating an ERP database that holds rows for the data moves is
    // killed at a random line of its log, or stopped before a named line and
    // killed there; the next run goes on where it stopped and leaves the
    // tables, columns, rows and sums of an update never killed, with the same
    // lines failed. With a copy that fails, the columns it was to read keep
    // their values whether the kill came before or after the failure was
    // recorded. Killed at a named line, the final text names the commands
    // not run as the update never killed does, those of the killed run
    // included, in the item killed in or in earlier ones. A row a kill, so
    // each stays within the test's time for one.
    void killedUpdateGoesOnWhereItStopped_data()
    {
        QTest::addColumn<QString>("fixture"); // "moving", "failing copy" or "failing generators"
        QTest::addColumn<QString>("kill"); // "random" or "<item>:<line>"
        for (int round = 1; round <= 3; ++round)
            QTest::addRow("rows to move, random line %d", round) << u"moving"_s << u"random"_s;
        // item 24: line 4 copies, lines 5 to 8 drop what it reads
        QTest::newRow("failing copy, before the copy") << u"failing copy"_s << u"24:4"_s;
        QTest::newRow("failing copy, after its failure is recorded") << u"failing copy"_s << u"24:5"_s;
        QTest::newRow("failing copy, after a drop is held back") << u"failing copy"_s << u"24:6"_s;
        QTest::newRow("failing copy, after the last drop is held back") << u"failing copy"_s << u"24:9"_s;
        QTest::newRow("failing copy, at the next item") << u"failing copy"_s << u"25:0"_s;
        QTest::newRow("failing copy, random line") << u"failing copy"_s << u"random"_s;
        // one generator of item 28 and two of item 137 are there already
        const auto after = [](int item, const QString &generator) {
            const QString line = u"CREATE GENERATOR %1;"_s.arg(generator);
            for (const NkScriptItem &script : nkModuleHolder(u"StrON_FB"_s).items + nkModuleHolder(u"StrON"_s).items) {
                if (script.Name.toInt() == item && script.Strings.contains(line))
                    return u"%1:%2"_s.arg(item).arg(script.Strings.indexOf(line) + 1);
            }
            return QString();
        };
        QTest::newRow("failing generators, after the first failure")
            << u"failing generators"_s << after(28, failingGenerators().at(0));
        // Item 100 lies between the failures: one falls in the killed run and two in the next, and
        // the final message must still speak of three.
        QTest::newRow("failing generators, at a later item") << u"failing generators"_s << u"100:0"_s;
        // Here two failures lie before the kill and one after it, the last two within the same
        // item.
        QTest::newRow("failing generators, inside the item of two failures")
            << u"failing generators"_s << after(137, failingGenerators().at(1));
    }

    void killedUpdateGoesOnWhereItStopped()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, kill);
        // a server error fails this case alone
        QVERIFY_THROWS_NO_EXCEPTION(killedUpdateCase(fixture, kill));
    }

    // The ledgers' counterparty columns move into FIRMA_KAYIT.
    void ledgerCounterpartiesMove_data()
    {
        // "before" is the version at which the counterparty columns still exist, "lines" the table
        // that has them, and "key" the column of FIRMA_KAYIT that points back to its row.
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("key");
        QTest::newRow("general ledger") << u"gmuhasebedb"_s << 17 << u"YEVMIYEHR"_s << u"BLYHKODU"_s;
        QTest::newRow("business ledger") << u"imuhasebedb"_s << 6 << u"HAREKET"_s << u"BLHRKODU"_s;
    }

    void ledgerCounterpartiesMove()
    {
        QFETCH(QString, part);
        QFETCH(int, before);
        QFETCH(QString, lines);
        QFETCH(QString, key);
        auto connection = createDatabase(part);
        const QString log = u"ledger_"_s + part + u".Log"_s;
        QCOMPARE(update(*connection, schemaOf(part), log, before), 0);
        // Row 7 has a counterparty and row 8 has none, so that the expected text below shows 7
        // alone.
        dbRun(*connection, {u"INSERT INTO %1 (BLKODU, FIRMA_UNVANI, FIRMA_VERGI_NO) VALUES (7, 'Deniz Ltd', '123')"_s.arg(lines),
                            u"INSERT INTO %1 (BLKODU) VALUES (8)"_s.arg(lines)});
        QCOMPARE(update(*connection, schemaOf(part), log), 0);
        QCOMPARE(dbScalar(*connection, u"SELECT LIST(%1 || ':' || FIRMA_UNVANI || ':' || VERGI_NO) FROM FIRMA_KAYIT"_s.arg(key))
                     .toString(),
                 u"7:Deniz Ltd:123"_s);
        // An empty type means that the column is gone, so the name is not kept in two places.
        QVERIFY(columnType(*connection, lines, u"FIRMA_UNVANI"_s).isEmpty());
    }

    // A copy that fails keeps the columns it was to read, with their values.
    void failedFillKeepsTheOldColumns()
    {
        const NkModuleSchema &erp = schemaOf(u"pelmardb"_s);
        auto connection = createDatabase(u"pelmardb"_s);
        QCOMPARE(update(*connection, erp, u"failed.Log"_s, 23), 0);
        dbRun(*connection, {u"INSERT INTO MRP_EMIRLERI_FASON (BLKODU, BLMASKODU, BLSTKODU, MIKTARI, BIRIMI, FIYATI) "
                            "VALUES (1, 10, 100, 2.5, 'KG', 4)"_s,
                            // the copy does not fill this column, so it fails
                            u"ALTER TABLE MRP_EMIRLERI_FASON_STOK ADD ZORUNLU INTEGER NOT NULL"_s});
        // Used directly, with the holder cut off after item 24, so that the state right after the
        // failed copy can be read. The database is at 23, which leaves that one item to run, and
        // no routines are passed.
        NkScriptApplier applier(m_genel, *connection, settings(u"failed.Log"_s));
        applier.ScriptUygula(holderUpTo(nkModuleHolder(erp.firebirdHolder), 24), false);
        QCOMPARE(applier.failures(), 5); // the copy and the four drops it holds back
        // The query itself would fail if one of these columns had been dropped, so it checks both
        // that they exist and that they keep their values.
        QCOMPARE(dbScalar(*connection, u"SELECT BLSTKODU || ':' || BIRIMI || ':' || FIYATI FROM MRP_EMIRLERI_FASON"_s)
                     .toString(),
                 u"100:KG:4.000000000000000"_s);
        // A copy that fails must not leave part of its rows behind either.
        QCOMPARE(dbScalar(*connection, u"SELECT COUNT(*) FROM MRP_EMIRLERI_FASON_STOK"_s).toInt(), 0);
    }

    void temporaryTablesKeepOrDropRowsByMode()
    {
        auto connection = createDatabase(u"pelmardb"_s);
        QCOMPARE(update(*connection, schemaOf(u"pelmardb"_s), u"temporary.Log"_s, 8), 0);
        // The tables differ in what a commit does. After the insert is committed, the first still
        // has its row and the second is empty. A temporary table's rows can be seen only from the
        // connection that wrote them, so the counts have to use the same one.
        dbRun(*connection, {u"INSERT INTO PTMP_DEPO_LOKASYON (USERID, BLSTKODU) VALUES (1, 5)"_s,
                            u"INSERT INTO PTMP_STOKHR_SATIRBAKIYE (USERID, BLSTKODU) VALUES (1, 5)"_s});
        QCOMPARE(dbScalar(*connection, u"SELECT COUNT(*) FROM PTMP_DEPO_LOKASYON"_s).toInt(), 1);
        QCOMPARE(dbScalar(*connection, u"SELECT COUNT(*) FROM PTMP_STOKHR_SATIRBAKIYE"_s).toInt(), 0);
    }

    // The procedures the program calls in the module databases, from the
    // procedure archive, as their callers use them.
    void procedures_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QStringList>("fixture");
        QTest::addColumn<QStringList>("queries");
        // Runs parallel to "queries" and needs one entry for each. A null string, written {},
        // marks a statement run for its effect, with no value to compare.
        QTest::addColumn<QStringList>("expected");
        // A rate that is not found is null, and COALESCE turns it into -1 in both places, which no
        // rate in the fixture equals.
        const QString noRate = u"-1.000000000000000:-1.000000000000000"_s;
        const QString rate = u"SELECT COALESCE(RALIS, -1) || ':' || COALESCE(RSATIS, -1) FROM KURKONTROL(%1)"_s;
        // The latest rate up to the date is taken. On 6 March that is the one of 5 March, 32 and
        // 33. Limited to branch 1 it is the one of 1 March, 30 and 31. On 29 February there is
        // none yet, and EUR has no rows at all.
        QTest::newRow("rates") << u"pelmardb"_s
                               << QStringList{u"INSERT INTO DOVIZ_KUR (BLKODU, DOVIZ_BIRIMI, TARIHI, ALIS, SATIS, SUBE_KODU) VALUES (1, 'USD', '2024-03-01', 30, 31, 1)"_s,
                                              u"INSERT INTO DOVIZ_KUR (BLKODU, DOVIZ_BIRIMI, TARIHI, ALIS, SATIS, SUBE_KODU) VALUES (2, 'USD', '2024-03-05', 32, 33, 2)"_s,
                                              u"INSERT INTO DOVIZ_KUR (BLKODU, DOVIZ_BIRIMI, TARIHI, ALIS, SATIS, SUBE_KODU) VALUES (3, 'USD', '2024-03-10', 34, 35, 1)"_s}
                               << QStringList{rate.arg(u"'USD','6.Mar.2024',''"_s),
                                              rate.arg(u"'USD','6.Mar.2024',' AND SUBE_KODU=''1'''"_s),
                                              rate.arg(u"'USD','29.Feb.2024',''"_s),
                                              rate.arg(u"'EUR','6.Mar.2024',''"_s),
                                              // a condition of another form is not run
                                              rate.arg(u"'USD','6.Mar.2024',' AND 1=1) OR (1=1'"_s)}
                               << QStringList{u"32.00000000000000:33.00000000000000"_s,
                                              u"30.00000000000000:31.00000000000000"_s, noRate, noRate, noRate};
        // The deleted row of 500 is left out, so the TL balance is 100 - 30 - 40 = 30. The USD row
        // counts in both accounts: 40 in TL and 2 in USD, which gives -2 there. The last number is
        // 1 for the positive balance and 2 for the negative one. Account 6 is shut out by the
        // condition on AKTIF.
        QTest::newRow("account balances")
            << u"pelmardb"_s
            << QStringList{u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI) VALUES (1, 'TL')"_s,
                           u"INSERT INTO CARI (BLKODU, CARIKODU, AKTIF) VALUES (5, 'C5', 1)"_s,
                           u"INSERT INTO CARI (BLKODU, CARIKODU, AKTIF) VALUES (6, 'C6', 0)"_s,
                           u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI) VALUES (1, 5, 100, 0, 0)"_s,
                           u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI) VALUES (2, 5, 0, 30, 0)"_s,
                           u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI) VALUES (3, 5, 500, 0, 1)"_s,
                           u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, DVZ_BTUT, DVZ_ATUT, DOVIZ_BIRIMI, "
                           "DOVIZ_KULLAN, SILINDI) VALUES (4, 5, 0, 40, 0, 2, 'USD', 1, 0)"_s,
                           u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI) VALUES (5, 6, 10, 0, 0)"_s}
            << QStringList{u"EXECUTE PROCEDURE CARI_BAKIYE 77, ' AND C.AKTIF=1', ' ', 0, 1"_s,
                           u"SELECT LIST(BLCRKODU || ':' || HESAP || ':' || CAST(BAKIYE AS INTEGER) || ':' || BTR, ' ') "
                           "FROM (SELECT * FROM PTMP_CARI_BAKIYE WHERE USERID=77 ORDER BY HESAP)"_s}
            << QStringList{{}, u"5:TL:30:1 5:USD:-2:2"_s};
        // Shared by the two inventory rows. Card 1 moves in two warehouses and has one deleted
        // movement, card 2 has a single movement in USD without a branch, and card 3 is inactive
        // without movements.
        const QStringList stock{
            u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI) VALUES (1, 'TL')"_s,
            u"INSERT INTO STOK (BLKODU, STOKKODU, AKTIF, SUBE_KODU) VALUES (1, 'S1', 1, 1)"_s,
            u"INSERT INTO STOK (BLKODU, STOKKODU, AKTIF, SUBE_KODU) VALUES (2, 'S2', 1, 1)"_s,
            u"INSERT INTO STOK (BLKODU, STOKKODU, AKTIF, SUBE_KODU) VALUES (3, 'S3', 0, 1)"_s,
            u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, SILINDI, KPB_GMIK, KPB_GTUT, DEPO_ADI, SUBE_KODU) "
            "VALUES (1, 1, '2024-01-05', 0, 10, 100, 'ANA', 1)"_s,
            u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, SILINDI, KPB_GMIK, KPB_GTUT, DEPO_ADI, SUBE_KODU) "
            "VALUES (2, 1, '2024-02-05', 0, 10, 200, 'YAN', 1)"_s,
            u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, SILINDI, KPB_CMIK, DEPO_ADI, SUBE_KODU) "
            "VALUES (3, 1, '2024-02-10', 0, 5, 'ANA', 1)"_s,
            u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, SILINDI, KPB_CMIK, DEPO_ADI, SUBE_KODU) "
            "VALUES (4, 1, '2024-03-10', 0, 4, 'ANA', 1)"_s,
            u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, SILINDI, KPB_GMIK, KPB_GTUT, DEPO_ADI) "
            "VALUES (5, 1, '2024-02-01', 1, 99, 99, 'ANA')"_s,
            u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, SILINDI, DVZ_GMIK, DVZ_GTUT, DOVIZ_KULLAN, DOVIZ_BIRIMI) "
            "VALUES (6, 2, '2024-01-05', 0, 4, 8, 1, 'USD')"_s};
        // The procedures leave their rows under the user number given as their first argument, so
        // the query takes that number as %1.
        const QString inventory = u"SELECT LIST(BLSTKODU || ':' || CAST(MIKTAR_DEVIR AS INTEGER) || ':' || "
                                  "CAST(MIKTAR_GIREN AS INTEGER) || ':' || CAST(MIKTAR_CIKAN AS INTEGER) || ':' || "
                                  "CAST(MIKTAR_KALAN AS INTEGER) || ':' || CAST(ENV_TUTARI AS INTEGER), ' ') FROM "
                                  "(SELECT * FROM PTMP_STOK_ENVANTER WHERE USERID=%1 ORDER BY BLSTKODU)"_s;
        // For card 1 in February, 10 are carried over from January, 10 come in and 5 go out, which
        // leaves 15. The average cost is (100 + 200) / 20 = 15, so the value is 225. The movement
        // of March is too late. The second call, in USD and without dates, finds amounts only for
        // card 2: 4 pieces worth 8.
        QTest::newRow("stock inventory")
            << u"pelmardb"_s << stock
            // weighted average; the branch condition is the movements', so the
            // card whose only movement has no branch drops out
            << QStringList{u"EXECUTE PROCEDURE STOK_ENVANTER 7, 7, ' AND (AKTIF=1 OR AKTIF IS NULL) AND SUBE_KODU=1', "
                           "' 2024-02-01', ' 2024-02-28 23:59:59', 'TL', 0, 0, 0, 0, ' ', 1, ' AND SUBE_KODU=1', 0, 0, 0"_s,
                           inventory.arg(7),
                           u"EXECUTE PROCEDURE STOK_ENVANTER 8, 7, ' ', ' ', ' ', 'USD', 0, 0, 0, 0, ' ', 1, ' ', 0, 0, 0"_s,
                           inventory.arg(8)}
            << QStringList{{}, u"1:10:10:5:15:225"_s, {}, u"1:0:0:0:0:0 2:0:4:0:4:8 3:0:0:0:0:0"_s};
        // Here the cost is kept by warehouse. ANA took in 10 for 100 and gave out 5 by the end of
        // February, so 5 are left at 10, worth 50. YAN keeps its 10, worth 200.
        QTest::newRow("warehouse inventory")
            << u"pelmardb"_s << stock
            << QStringList{u"EXECUTE PROCEDURE DEPO_ENVANTERI 9, 1, ' AND H.DEPO_ADI IN (''ANA'', ''YAN'')', "
                           "'2024-02-28', ' ', 0, 0, 0, ' ', ' ', 0, ' AND SUBE_KODU=1', 0, 1"_s,
                           u"SELECT LIST(BLSTKODU || ':' || DEPO_ADI || ':' || CAST(MIKTAR_KALAN AS INTEGER) || ':' || "
                           "CAST(ENV_TUTARI AS INTEGER), ' ') FROM (SELECT * FROM PTMP_DEPO_ENVANTERI WHERE USERID=9 "
                           "ORDER BY DEPO_ADI)"_s}
            << QStringList{{}, u"1:ANA:5:50 1:YAN:10:200"_s};
        // Days are counted from 1 January and weighted by amount. The debits of 100 after 10 days
        // and 100 after 20 give 200 at 15 days. The credits of 50 at day 0 and 40 at day 30 give
        // 90 at 1200 / 90, which is cut to 13. In USD there is just the credit of 2 at day 30.
        QTest::newRow("valor balances")
            << u"pelmardb"_s
            << QStringList{u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI) VALUES (1, 'TL')"_s,
                           u"INSERT INTO CARI (BLKODU, CARIKODU, AKTIF) VALUES (5, 'C5', 1)"_s,
                           u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, SILINDI) "
                           "VALUES (1, 5, '2024-01-11', 100, 0, 0)"_s,
                           u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, SILINDI) "
                           "VALUES (2, 5, '2024-01-21', 100, 0, 0)"_s,
                           u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, SILINDI) "
                           "VALUES (3, 5, '2024-01-01', 0, 50, 0)"_s,
                           u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, SILINDI) "
                           "VALUES (4, 5, '2024-01-01', 500, 0, 1)"_s,
                           u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, DVZ_BTUT, DVZ_ATUT, "
                           "DOVIZ_BIRIMI, DOVIZ_KULLAN, SILINDI) VALUES (5, 5, '2024-01-31', 0, 40, 0, 2, 'USD', 1, 0)"_s}
            << QStringList{u"EXECUTE PROCEDURE CARI_BAKIYE_VALOR 10, ' AND C.BLKODU=5', ' ', '2024-01-01', 0, 1, ' ', "
                           "'2024-01-01', '2024-01-01', 0"_s,
                           u"SELECT LIST(HESAP || ':' || CAST(BRC_TUTARI AS INTEGER) || ':' || CAST(ALC_TUTARI AS INTEGER) "
                           "|| ':' || BRC_VALOR || ':' || ALC_VALOR, ' ') FROM (SELECT * FROM PTMP_CARI_BAKIYE_VALOR "
                           "WHERE USERID=10 ORDER BY HESAP)"_s}
            << QStringList{{}, u"TL:200:90:15:13 USD:0:2:0:30"_s};
        // Each price row lands in the column for its side, currency and number: '1' with TL and 4
        // is the 9, '2' with TL and 1 the 12.5, and '2' with USD and 2 the 3. Card 2 has no
        // prices, but the left join keeps it and it shows zeros.
        QTest::newRow("stock prices")
            << u"pelmardb"_s
            << QStringList{u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI) VALUES (1, 'TL')"_s,
                           u"INSERT INTO STOK (BLKODU, STOKKODU, DOVIZ_BIRIMI) VALUES (1, 'S1', 'USD')"_s,
                           u"INSERT INTO STOK (BLKODU, STOKKODU, DOVIZ_BIRIMI) VALUES (2, 'S2', 'USD')"_s,
                           u"INSERT INTO STOK_FIYAT (BLKODU, BLSTKODU, FIYATI, HESAP, ALIS_SATIS, FIYAT_NO) "
                           "VALUES (1, 1, 12.5, 'TL', '2', 1)"_s,
                           u"INSERT INTO STOK_FIYAT (BLKODU, BLSTKODU, FIYATI, HESAP, ALIS_SATIS, FIYAT_NO) "
                           "VALUES (2, 1, 9, 'TL', '1', 4)"_s,
                           u"INSERT INTO STOK_FIYAT (BLKODU, BLSTKODU, FIYATI, HESAP, ALIS_SATIS, FIYAT_NO) "
                           "VALUES (3, 1, 3, 'USD', '2', 2)"_s}
            << QStringList{u"SELECT LIST(S.BLKODU || ':' || COALESCE(SF.KPB_ALIS_FIYATI4, 0) || ':' || "
                           "COALESCE(SF.KPB_SATIS_FIYATI1, 0) || ':' || COALESCE(SF.DVZ_SATIS_FIYATI2, 0), ' ') FROM "
                           "(SELECT * FROM STOK ORDER BY BLKODU) S LEFT JOIN STOK_FIYATLARI_BUL(S.BLKODU, "
                           "(SELECT PARA_SIMGESI FROM AYAR), S.DOVIZ_BIRIMI) SF ON (1=1)"_s}
            << QStringList{u"1:9.000000000000000:12.50000000000000:3.000000000000000 "
                              "2:0.000000000000000:0.000000000000000:0.000000000000000"_s};
        // Each call draws a number, so the same query gives 1 and then 2. The argument '2' has a
        // count of its own, and after the system is changed to 2 the count for '1' starts again at
        // 1.
        QTest::newRow("voucher numbers")
            << u"gmuhasebedb"_s << QStringList{u"INSERT INTO AYAR (BLKODU, FIS_NUMARA_SISTEMI) VALUES (1, 1)"_s}
            << QStringList{u"SELECT FIS_NO FROM FISNO_URET('1')"_s, u"SELECT FIS_NO FROM FISNO_URET('1')"_s,
                           u"SELECT FIS_NO FROM FISNO_URET('2')"_s,
                           u"UPDATE AYAR SET FIS_NUMARA_SISTEMI=2"_s, u"SELECT FIS_NO FROM FISNO_URET('1')"_s}
            << QStringList{u"1"_s, u"2"_s, u"1"_s, {}, u"1"_s};
    }

    void procedures()
    {
        QFETCH(QString, part);
        QFETCH(QStringList, fixture);
        QFETCH(QStringList, queries);
        QFETCH(QStringList, expected);
        auto connection = createDatabase(part);
        QCOMPARE(update(*connection, schemaOf(part), u"procedures_"_s + part + u".Log"_s), 0);
        auto dialogs = ScriptedDialogs::install();
        QStringList scripts;
        NkProcedureSettings procedures;
        procedures.collation = collation;
        procedures.charset = u"WIN1254"_s;
        procedures.programDizini = m_program.path();
        RecreateStoredProcedures(m_genel, scripts, *connection, part, procedures);
        QVERIFY2(dialogs->shown().isEmpty(), qPrintable(dialogs->texts().join(u'\n')));
        // The rows go in after the full update and after the procedures are built, so they can use
        // the final columns.
        dbRun(*connection, fixture);
        for (qsizetype i = 0; i < queries.size(); ++i) {
            // Tests for null, not for empty, so an expected text that is empty but not null would
            // still be compared.
            if (expected[i].isNull())
                dbRun(*connection, {queries[i]});
            else
                QCOMPARE(dbScalar(*connection, queries[i]).toString(), expected[i]);
        }
    }

    // Each ERP procedure has its SQL Server twin in the procedure archive,
    // taking as many parameters as the Firebird one.
    void sqlServerProceduresTakeTheFirebirdParameters()
    {
        // Joins an archive's entries into one text. Latin-1 takes any byte, so the reading cannot
        // fail on Turkish letters, and the names and signs searched for below are plain ASCII. The
        // archives are read from the build's output, since the SQL Server one is not copied to the
        // program folder.
        const auto archiveText = [](const QString &name) {
            QString text;
            for (const NkArchiveEntry &entry :
                 nkReadScriptArchive(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/") + name))
                text += QString::fromLatin1(entry.content);
            return text;
        };
        const QString firebird = archiveText(u"mtsFBPRC.azt"_s);
        const QString sqlServer = archiveText(u"mtsMSPRC.azt"_s);
        for (const QString &procedure : {u"KURKONTROL"_s, u"CARI_BAKIYE"_s, u"STOK_ENVANTER"_s, u"DEPO_ENVANTERI"_s,
                                         u"CARI_BAKIYE_VALOR"_s, u"STOK_FIYATLARI_BUL"_s}) {
            // The parameter list may hold one level of inner brackets, as in NUMERIC(15,2),
            // without ending there. The bracket right after the name keeps CARI_BAKIYE from
            // matching CARI_BAKIYE_VALOR.
            const QRegularExpression firebirdHead(u"CREATE OR ALTER PROCEDURE %1\\(((?:[^()]|\\([^()]*\\))*)\\)"_s
                                                      .arg(procedure));
            // The head runs to the first line that is just AS. The word boundary tells CARI_BAKIYE
            // from CARI_BAKIYE_VALOR, since an underscore counts as part of the word.
            const QRegularExpression sqlServerHead(u"CREATE (PROCEDURE|FUNCTION) %1\\b([^\\n]*\\n)*?AS\\r?\\n"_s
                                                       .arg(procedure));
            const QRegularExpressionMatch firebirdMatch = firebirdHead.match(firebird);
            const QRegularExpressionMatch sqlServerMatch = sqlServerHead.match(sqlServer);
            QVERIFY2(firebirdMatch.hasMatch() && sqlServerMatch.hasMatch(), qPrintable(procedure));
            QVERIFY2(sqlServer.count(u"IF OBJECT_ID('%1') IS NOT NULL DROP "_s.arg(procedure)) == 1, qPrintable(procedure));
            // Inner brackets are removed first, as their commas part no parameters: "A
            // NUMERIC(15,2), B INTEGER" becomes "A NUMERIC, B INTEGER", with one comma and so two
            // parameters.
            const qsizetype firebirdParameters = firebirdMatch.captured(1).remove(QRegularExpression(u"\\([^()]*\\)"_s))
                                                     .count(u',') + 1;
            // A parameter's name starts with '@', so these signs are counted. A function's text is
            // cut at RETURNS, because a table variable named after it would count as one more; a
            // head without that word is taken whole.
            QCOMPARE(sqlServerMatch.captured(0).section(u"RETURNS"_s, 0, 0).count(u'@'), firebirdParameters);
        }
    }

    void changeLogTriggersBuildOnAnUpdatedErp()
    {
        auto connection = createDatabase(u"pelmardb"_s);
        QCOMPARE(update(*connection, schemaOf(u"pelmardb"_s), u"triggers.Log"_s), 0);
        // Built on the updated database, so the columns the triggers use for these three tables
        // have to exist there. The insert that follows then has to leave a log row with its key
        // and its table's name.
        OfflineTriggerlariYenile(*connection, {u"CARI"_s, u"STOK"_s, u"FATURA"_s});
        dbRun(*connection, {u"INSERT INTO CARI (BLKODU, CARIKODU) VALUES (42, 'C42')"_s});
        QCOMPARE(dbScalar(*connection, u"SELECT BLMODULKODU || ':' || MODUL FROM OFFLINE_UPDATE_LOG"_s).toString(),
                 u"42:CARI"_s);
    }

    // The branch-code change rewrites these columns in every working year's ERP database.
    void branchCodeColumnsArePresent()
    {
        auto connection = createDatabase(u"pelmardb"_s);
        QCOMPARE(update(*connection, schemaOf(u"pelmardb"_s), u"branches.Log"_s), 0);
        const Tables tables = firebirdCatalogue(*connection);
        for (const NkBranchCodeColumn &code : nkBranchCodeColumns()) {
            const auto found = tables.find(code.table);
            const QString name = code.table + u'.' + code.column;
            QVERIFY2(found != tables.end() && found->second.count(code.column) == 1, qPrintable(name));
            // The codes are text, so a column of another type could not take the new value.
            QVERIFY2(found->second.at(code.column).startsWith(u"VARCHAR("_s), qPrintable(name));
        }
        dbRun(*connection, {u"INSERT INTO CARI (BLKODU, CARIKODU) VALUES (1, 'C1')"_s,
                            u"INSERT INTO STOK_FIYAT_LISTE (BLKODU) VALUES (1)"_s});
        // The first change starts from an empty code and gives the new rows MERKEZ. The second
        // replaces it, and works only if the first one did. GECERLI_SUBELER is a list whose
        // entries end in a comma, so the comma has to outlast the change.
        dbRun(*connection, nkBranchCodeStatements({}, u"MERKEZ"_s));
        dbRun(*connection, nkBranchCodeStatements(u"MERKEZ"_s, u"ŞUBE-2"_s));
        QCOMPARE(dbScalar(*connection, u"SELECT SUBE_KODU FROM CARI"_s).toString(), u"ŞUBE-2"_s);
        QCOMPARE(dbScalar(*connection, u"SELECT GECERLI_SUBELER FROM STOK_FIYAT_LISTE"_s).toString(), u"ŞUBE-2,"_s);
    }
};

// The class with Q_OBJECT stands in a source file, so its generated code is included below, after
// the class is complete.
MERKAN_TEST_GUILESS_MAIN(TestModuleUpdate)
#include "tst_moduleupdate.moc"
