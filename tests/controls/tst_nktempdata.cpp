/*
 * Tests work tables held in a local SQLite file. Fields are declared first, then Open makes the
 * file and the table where needed and reads the rows, which are added with Append and Post. Two
 * flags, DatabaseDelete and TableDelete, decide whether rows outlive a closing or the component
 * itself, so the tests that expect old rows switch them off. File names are resolved against the
 * program folder, which a temporary folder stands in for; it is declared before the components so
 * that it outlives them.
 */
#include "controls/NkTempData.h"
#include "core/NkErrors.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The offline sending log as the offline-exchange form declares it.
void declareSendLog(TNkTempData &data)
{
    // The field at position 0 becomes the table's automatically numbered primary key, so it has to
    // stay first and be an integer.
    data.CreateField(u"BLKODU"_s, NkDataType::Integer);
    data.CreateField(u"MODUL"_s, NkDataType::String, 20);
    data.CreateField(u"ISLEM_TARIHI"_s, NkDataType::DateTime);
    data.CreateField(u"LOCAL_BLKODU"_s, NkDataType::LargeInt);
    data.CreateField(u"SERVER_BLKODU"_s, NkDataType::LargeInt);
    data.CreateField(u"LOCAL_EVRAKNO"_s, NkDataType::String, 30);
    data.CreateField(u"ACIKLAMA"_s, NkDataType::String, 100);
}

// BLKODU is left unset on purpose: SQLite numbers the row when it is stored.
void appendLog(TNkTempData &data, const QString &modul, qint64 localKey)
{
    data.Append();
    data.FieldByName(u"MODUL"_s).SetAsString(modul);
    data.FieldByName(u"ISLEM_TARIHI"_s).SetAsDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 30)));
    data.FieldByName(u"LOCAL_BLKODU"_s).SetAsLargeInt(localKey);
    data.Post();
}

// The program's kept instance: file and table survive between openings.
std::unique_ptr<TNkTempData> sendLog(const QString &databaseName)
{
    auto data = std::make_unique<TNkTempData>();
    // Both flags are needed to keep rows: one keeps the file when the component goes, the other
    // keeps the table when it is opened again.
    data->DatabaseDelete = false;
    data->TableDelete = false;
    data->SetTableName(u"OFFLINE_SEND_LOG"_s);
    // With an empty name the component stays on its default file, DATA/Temp.nkdb.
    if (!databaseName.isEmpty())
        data->SetDatabaseName(databaseName);
    declareSendLog(*data);
    return data;
}

} // namespace

// Work tables in a local SQLite database file.
class TestNkTempData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void creationStatementFollowsTheFields()
    {
        auto data = sendLog({});
        // The statement is built from the declared fields alone, without opening a file. The text
        // is compared exactly, including the two spaces after INTEGER.
        QCOMPARE(data->CreateTableStatement(),
                 u"CREATE TABLE OFFLINE_SEND_LOG (BLKODU INTEGER  NOT NULL PRIMARY KEY AUTOINCREMENT, MODUL "
                 "VARCHAR(20), ISLEM_TARIHI DATETIME, LOCAL_BLKODU BIGINT, SERVER_BLKODU BIGINT, LOCAL_EVRAKNO "
                 "VARCHAR(30), ACIKLAMA VARCHAR(100))"_s);
    }

    // The default file lies in the program's DATA folder whatever the current folder is.
    void tableIsMadeUnderTheProgramFolder()
    {
        TempProgramFolder program;
        QTemporaryDir elsewhere;
        const QString previous = QDir::currentPath();
        // The current folder is moved away, so a file name wrongly resolved against it would leave
        // a DATA folder there, which the last check looks for.
        QDir::setCurrent(elsewhere.path());
        {
            auto data = sendLog({});
            data->Open();
            QVERIFY(data->Active());
            appendLog(*data, u"FATURA"_s, 41);
            data->Close();
        }
        QDir::setCurrent(previous);
        // A new component works out the path without opening anything.
        QCOMPARE(sendLog({})->DatabaseFile(), program.filePath(u"DATA/Temp.nkdb"_s));
        QVERIFY(QFile::exists(program.filePath(u"DATA/Temp.nkdb"_s)));
        QVERIFY(!QDir(elsewhere.path()).exists(u"DATA"_s));
    }

    // Rows posted and committed stay in the table for the next opening.
    void rowsAccumulateAcrossOpenings()
    {
        TempProgramFolder program;
        const QString name = u"Settings\\Ini\\Offline_Log\\20260301.nkdb"_s;
        {
            auto data = sendLog(name);
            data->Open();
            appendLog(*data, u"FATURA"_s, 41);
            // There is no Close here: the rows have to survive the component being destroyed while
            // still open.
            appendLog(*data, u"IRSALIYE"_s, 42);
        }
        auto data = sendLog(name);
        QCOMPARE(data->DatabaseFile(), program.filePath(u"Settings/Ini/Offline_Log/20260301.nkdb"_s));
        data->Open();
        QCOMPARE(data->RecordCount(), 2);
        appendLog(*data, u"CARI"_s, 43);
        data->Close();
        data->Open();
        QCOMPARE(data->RecordCount(), 3);
        data->Last();
        QCOMPARE(data->FieldByName(u"MODUL"_s).AsString(), u"CARI"_s);
        // Numbering goes on across openings: the first two rows took keys 1 and 2 in an earlier
        // component, so this one gets 3.
        QCOMPARE(data->FieldByName(u"BLKODU"_s).AsInteger(), 3);
        QCOMPARE(data->FieldByName(u"ISLEM_TARIHI"_s).AsDateTime(), QDateTime(QDate(2026, 3, 1), QTime(10, 30)));

        // a reading statement of its own
        data->Close();
        // The lines are joined into one statement that replaces the default reading of the whole
        // table. Of the keys 41, 42 and 43, two are above 41.
        data->NK_SQL = {u"SELECT * FROM OFFLINE_SEND_LOG"_s, u"WHERE LOCAL_BLKODU > 41"_s};
        data->Open();
        QCOMPARE(data->RecordCount(), 2);
    }

    void relativeNamesStayInTheProgramFolder()
    {
        TempProgramFolder program;
        TNkTempData data;
        data.CreateField(u"ID"_s, NkDataType::Integer);
        data.SetDatabaseName(u"..\\DATA\\Temp.nkdb"_s);
        // A name that climbs out of the program folder is accepted when set and refused at the
        // opening, which leaves the table closed.
        QVERIFY_THROWS_EXCEPTION(NkError, data.Open());
        QVERIFY(!data.Active());
        // A leading dot folder stays inside the program folder, so it is simply dropped from the
        // path.
        data.SetDatabaseName(u".\\DATA\\Temp.nkdb"_s);
        QCOMPARE(data.DatabaseFile(), program.filePath(u"DATA/Temp.nkdb"_s));
    }

    void undeclaredTableStaysClosedUntilItExists()
    {
        TempProgramFolder program;
        TNkTempData reader;
        reader.DatabaseDelete = false;
        reader.SetTableName(u"OFFLINE_SEND_LOG"_s);
        // With no fields declared there is nothing to create the table from, so Open returns
        // without an error and the reader stays closed.
        reader.Open();
        QVERIFY(!reader.Active());
        {
            auto data = sendLog({});
            data->Open();
            appendLog(*data, u"STOK"_s, 7);
        }
        // The same reader opens once the table exists and takes its fields from it. It left
        // TableDelete at its default, yet the row is still there, so a reader without declared
        // fields does not remake the table.
        reader.Open();
        QVERIFY(reader.Active());
        QCOMPARE(reader.RecordCount(), 1);
        QCOMPARE(reader.FieldByName(u"LOCAL_BLKODU"_s).AsLargeInt(), 7);
    }

    void generatedNamesDiffer()
    {
        TempProgramFolder program;
        TNkTempData first;
        TNkTempData second;
        // The names are there before any opening, so they are given when the component is made.
        QVERIFY(first.TableName().startsWith(u"TNkTempData_"_s));
        QVERIFY(second.TableName().startsWith(u"TNkTempData_"_s));
        QVERIFY(first.TableName() != second.TableName());
        // emptied, it gets a new one at the opening
        const QString given = first.TableName();
        first.SetTableName({});
        first.CreateField(u"ID"_s, NkDataType::Integer);
        second.CreateField(u"ID"_s, NkDataType::Integer);
        first.Open();
        // Both components use the same default file at the same time, so equal names would put
        // them on one table.
        second.Open();
        QVERIFY(first.TableName().startsWith(u"TNkTempData_"_s));
        QVERIFY(first.TableName() != given);
        QVERIFY(first.TableName() != second.TableName());
    }

    // By default the table is made again at each opening and the file goes with the component.
    void defaultsStartAfresh()
    {
        TempProgramFolder program;
        {
            TNkTempData data;
            data.SetTableName(u"IS_LISTESI"_s);
            declareSendLog(data);
            data.Open();
            appendLog(data, u"STOK"_s, 1);
            data.Close();
            data.Open();
            // The row was posted, but the second opening made the table again, so none is left.
            QCOMPARE(data.RecordCount(), 0);
        }
        // Checked after the block because the file is removed when the component is destroyed, not
        // when it is closed.
        QVERIFY(!QFile::exists(program.filePath(u"DATA/Temp.nkdb"_s)));
    }

    void keyAtPositionZeroMustBeAnInteger()
    {
        TempProgramFolder program;
        TNkTempData data;
        data.CreateField(u"AD"_s, NkDataType::String, 10);
        // A text field at position 0 cannot be the automatic key, so the opening fails and the
        // table must not be left half open.
        QVERIFY_THROWS_EXCEPTION(NkError, data.Open());
        QVERIFY(!data.Active());
    }
};

MERKAN_TEST_MAIN(TestNkTempData)
#include "tst_nktempdata.moc"
