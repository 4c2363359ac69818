// The filter controls' fragments run on the Firebird server behind a list
// statement: they select the rows the typed values mean, and typed quotes
// never change the statement.
#include "controls/NkFiltreDateTime.h"
#include "controls/NkFiltreEdit.h"
#include "controls/NkFiltreLangEdit.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "tests/controls/FilterFragments.h"
#include "tests/support/QueryDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Rows 1 and 2 share a day but not a time, row 3 has an apostrophe, row 4 is NULL in every column
// but its key, and row 5 contains abc without starting with it. The expected keys below depend on
// these values.
const QStringList schema{
    u"CREATE TABLE FIRMA (BLKODU INTEGER NOT NULL PRIMARY KEY, KISA_ADI "
    u"VARCHAR(40), TARIH TIMESTAMP, "
    "TUTAR NUMERIC(15,2))"_s,
    u"INSERT INTO FIRMA VALUES (1, 'abc', '5.Jan.2010 08:00:00', 100)"_s,
    u"INSERT INTO FIRMA VALUES (2, 'abd', '5.Jan.2010 14:30:05', 1250.5)"_s,
    u"INSERT INTO FIRMA VALUES (3, 'O''Neil', '6.Jan.2010 09:00:00', 0)"_s,
    u"INSERT INTO FIRMA VALUES (4, NULL, NULL, NULL)"_s,
    u"INSERT INTO FIRMA VALUES (5, 'xabc', '4.Jan.2010 23:59:00', 3)"_s,
};

// The day of rows 1 and 2, between row 5 on the day before and row 3 on the day after.
const QDate Day(2010, 1, 5);

QString codesFragment(const QString &checked, TNkFiltreLangEditSQLOperator op)
{
    TNkFiltreLangEdit edit;
    edit.NK_FieldName = u"KISA_ADI"_s;
    edit.SetNK_SQLOperator(op);
    // Captions and values belong together by position: ABC is shown, but abc is what gets
    // compared. The third value is itself a piece of SQL.
    edit.SetNK_Items({u"ABC"_s, u"O'Neil"_s, u"Hepsi"_s});
    edit.SetNK_Values({u"abc"_s, u"O'Neil"_s, u"x' OR '1'='1"_s});
    // Takes a list of quoted SQL literals, so an apostrophe inside a value is written twice.
    edit.NK_SetCheckedValue(checked);
    QString sql;
    edit.GetFilterCode({}, {}, sql);
    return sql;
}

} // namespace

class TestFiltreDb : public QObject
{
    Q_OBJECT
    std::unique_ptr<QueryDatabase> m_db;

    // Keys of the rows the list statement with the fragment selects.
    QList<int> keys(const QString &fragment)
    {
        TNkAdQuery query;
        query.SetConnection(m_db->connection.get());
        // The fragment follows an existing condition, so it has to bring its own AND. An empty one
        // would select all five rows.
        query.SetSQL(u"SELECT BLKODU FROM FIRMA\r\nWHERE BLKODU > 0\r\n"_s + fragment + u"\r\nORDER BY BLKODU"_s);
        query.Open();
        QList<int> found;
        for (query.First(); !query.Eof(); query.Next())
            found << query.FieldByName(u"BLKODU"_s).AsInteger();
        return found;
    }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        m_db = std::make_unique<QueryDatabase>(schema);
    }

    void cleanup() { m_db.reset(); }

    void fragmentsSelectWhatWasTyped()
    {
        struct Case
        {
            const char *name;
            // A function rather than a finished string, so the controls are built only when the
            // loop reaches the case.
            std::function<QString()> fragment;
            QList<int> keys;
        };
        // The negative filters count the NULL in row 4 as a match, which a bare NOT LIKE would
        // not. In the integer case 2,1=1,5 is split at the commas and 1=1 is dropped, leaving 2
        // and 5. The time filter ignores the date: only row 1 at 08:00 is before 09:00, and row 3
        // at exactly 09:00 is left out. The quoted texts equal no stored name, so any row found
        // would mean that the quote had changed the statement.
        const QList<Case> cases{
            {"starts with", [] { return textFilter(u"ab"_s, ftLike1); }, {1, 2}},
            {"does not start with", [] { return textFilter(u"ab"_s, ftNotLike1); }, {3, 4, 5}},
            {"contains", [] { return textFilter(u"abc"_s, ftLike2); }, {1, 5}},
            {"does not contain two", [] { return textFilter(u"abc,Neil"_s, ftNotLike2); }, {2, 4}},
            {"one of two", [] { return textFilter(u"abc, abd"_s, ftEsit); }, {1, 2}},
            {"apostrophe", [] { return textFilter(u"O'Neil"_s, ftEsit); }, {3}},
            {"quote cannot widen", [] { return textFilter(u"x' OR '1'='1"_s, ftEsit); }, {}},
            {"empty text", [] { return textFilter({}, ftEmpty); }, {4}},
            {"integer keys, others dropped",
             [] { return textFilter(u"2,1=1,5"_s, ftEsit, ftInteger, {}, {}, u"BLKODU"_s); },
             {2, 5}},
            {"date and time", [] { return dateFilter(0, dftBuyukEsit, Day, u"14:30:05"_s); }, {2, 3}},
            {"whole day", [] { return dateFilter(0, dftEsit, Day, u""_s); }, {1, 2}},
            {"time of day", [] { return timeFilter(0, dftKucuk, u"09:00:00"_s, false, u"TARIH"_s); }, {1}},
            {"number", [] { return numberFilter(1250.5, dftBuyukEsit); }, {2}},
            {"codes in", [] { return codesFragment(u"'abc','O''Neil'"_s, soprIN); }, {1, 3}},
            {"code with a quote stays a value", [] { return codesFragment(u"'x'' OR ''1''=''1'"_s, soprEqual); }, {}},
        };
        for (const Case &c : cases) {
            const QList<int> found = keys(c.fragment());
            // The case name is the failure message, since a loop has no data row names. The first
            // failing case ends the test.
            QVERIFY2(found == c.keys, c.name);
        }
    }
};

MERKAN_TEST_MAIN(TestFiltreDb)
#include "tst_filtre_db.moc"
