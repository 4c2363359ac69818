// A branch code replaced in the ERP databases of several working years.
#include "organisation/NkBranchCodeStatements.h"
#include "organisation/NkSubeKoduDegisimi.h"

#include "core/NkErrors.h"
#include "core/datamodule/D_Genel.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs NkSubeKoduDegisimi on small databases that hold only the code columns. The expectations are
// built from nkBranchCodeColumns(), so they follow that list when it changes.
class TestBranchCodeChange : public QObject
{
    Q_OBJECT

private:
    // Every table with a code column, one row holding `kod` in each column.
    static void createYear(TestDatabase &year, const QString &kod, const QString &leftOut = {})
    {
        // kod is put between plain quotes, so it must hold no apostrophe. leftOut skips one table,
        // which lets a later statement on that table fail.
        year.create();
        QMap<QString, QStringList> tables;
        // A table can have more than one code column but can be created only once, so the columns
        // are gathered by table before any statement is built.
        for (const NkBranchCodeColumn &c : nkBranchCodeColumns())
            tables[c.table] << c.column;
        auto connection = year.connection();
        connection->Open();
        QStringList statements;
        for (auto it = tables.begin(); it != tables.end(); ++it) {
            if (it.key() == leftOut)
                continue;
            QStringList columns;
            QStringList values;
            for (const QString &column : it.value()) {
                columns << column + u" VARCHAR(250)"_s;
                // The list column stores each code with a comma after it: for "A" it gets "A,",
                // while a plain column gets "A".
                values << (column == u"GECERLI_SUBELER"_s ? u"'%1,'"_s.arg(kod) : u"'%1'"_s.arg(kod));
            }
            statements << u"CREATE TABLE %1 (%2)"_s.arg(it.key(), columns.join(u", "_s));
            statements << u"INSERT INTO %1 VALUES (%2)"_s.arg(it.key(), values.join(u", "_s));
        }
        dbRun(*connection, statements);
    }

    // Each code column's value, "TABLE.COLUMN=value".
    static QStringList codes(const TestDatabase &year)
    {
        auto connection = year.connection();
        connection->Open();
        QStringList result;
        for (const NkBranchCodeColumn &c : nkBranchCodeColumns()) {
            const QString sql = u"SELECT %1 FROM %2"_s.arg(c.column, c.table);
            // A table that was left out makes the query throw. Its entry then ends in " missing"
            // without "=", which sets it apart from a column that is merely empty.
            try {
                result << c.table + u'.' + c.column + u'=' + dbScalar(*connection, sql).toString();
            } catch (const std::runtime_error &) {
                result << c.table + u'.' + c.column + u" missing"_s;
            }
        }
        return result;
    }

    static QStringList expected(const QString &kod, const QString &leftOut = {})
    {
        // Must give the same order and spelling as codes(), as the two lists are compared whole.
        QStringList result;
        for (const NkBranchCodeColumn &c : nkBranchCodeColumns())
            result << c.table + u'.' + c.column
                    + (c.table == leftOut ? u" missing"_s : u'=' + kod + (c.codeList ? u","_s : QString()));
        return result;
    }

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }

    void everyColumnOfEveryYear()
    {
        DataModuleFixture f;
        f.start();
        TestDatabase y2023, y2024;
        createYear(y2023, u"A"_s);
        createYear(y2024, u"A"_s);
        NkSubeKoduDegisimi degisim(f.module->Sirket_DB);
        // No database is made at this path, so 2022 has to be skipped and named in the closing
        // message while the other two years are still changed.
        const QString missing = f.dataFolder() + u"ABC/2022/PELMAR.FDB"_s;
        QVERIFY(degisim.Calistir({{u"2022"_s, missing}, {u"2023"_s, y2023.path()}, {u"2024"_s, y2024.path()}},
                                 u"A"_s, u"B"_s));
        QCOMPARE(codes(y2023), expected(u"B"_s));
        QCOMPARE(codes(y2024), expected(u"B"_s));
        QCOMPARE(degisim.BitisMesaji(),
                 u"İşlem tamamlandı.\r\nVeritabanı bulunamadığı için atlanan çalışma yılları : 2022"_s);

        // deleting the branch empties its code everywhere
        QVERIFY(degisim.Calistir({{u"2023"_s, y2023.path()}}, u"B"_s, QString()));
        QStringList emptied = expected(QString());
        // expected() puts a comma after the empty code, but deleting the only entry turns "B,"
        // into an empty list, so that comma is taken out here.
        emptied.replaceInStrings(u"GECERLI_SUBELER=,"_s, u"GECERLI_SUBELER="_s);
        QCOMPARE(codes(y2023), emptied);
        // The same object ran before and skipped 2022, so this also shows that a run does not
        // carry over the skipped years of the last one.
        QCOMPARE(degisim.BitisMesaji(), u"İşlem tamamlandı."_s);
    }

    void noYearProcessesNothing()
    {
        DataModuleFixture f;
        f.start();
        NkSubeKoduDegisimi degisim(f.module->Sirket_DB);
        // With no year to process the result is false, yet the closing message is the plain one.
        QVERIFY(!degisim.Calistir({}, u"A"_s, u"B"_s));
        QCOMPARE(degisim.BitisMesaji(), u"İşlem tamamlandı."_s);
    }

    void unopenableYearChangesNothing()
    {
        DataModuleFixture f;
        f.start();
        TestDatabase y2023;
        createYear(y2023, u"A"_s);
        QTemporaryDir folder;
        const QString broken = folder.filePath(u"PELMAR.FDB"_s);
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database");
        file.close();
        NkSubeKoduDegisimi degisim(f.module->Sirket_DB);
        QVERIFY_THROWS_EXCEPTION(NkError,
                                 degisim.Calistir({{u"2023"_s, y2023.path()}, {u"2024"_s, broken}}, u"A"_s, u"B"_s));
        // The good year comes first in the list, so it would already hold "B" if the change were
        // committed before the later database was tried.
        QCOMPARE(codes(y2023), expected(u"A"_s));
    }

    void errorNamesTheYearsChanged()
    {
        DataModuleFixture f;
        f.start();
        TestDatabase y2023, y2024;
        createYear(y2023, u"A"_s);
        // The CARI statement comes first and succeeds in 2024, and the one for OTEL_LOG then fails
        // for want of its table.
        createYear(y2024, u"A"_s, u"OTEL_LOG"_s);
        NkSubeKoduDegisimi degisim(f.module->Sirket_DB);
        try {
            degisim.Calistir({{u"2023"_s, y2023.path()}, {u"2024"_s, y2024.path()}}, u"A"_s, u"B"_s);
            QFAIL("no error");
        } catch (const NkError &error) {
            QVERIFY(error.message().contains(u"OTEL_LOG"_s));
            QVERIFY(error.message().endsWith(u"\r\nDeğiştirilen çalışma yılları : 2023"_s));
        }
        // Each year stands or falls as a whole: 2023 was finished before the error and keeps "B",
        // while 2024 is back at "A" even in the tables updated before the failure.
        QCOMPARE(codes(y2023), expected(u"B"_s));
        QCOMPARE(codes(y2024), expected(u"A"_s, u"OTEL_LOG"_s));
    }
};

MERKAN_TEST_MAIN(TestBranchCodeChange)
#include "tst_branchcodechange.moc"
