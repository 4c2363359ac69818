// The WHERE fragments of the filter controls for typed values, as the query
// of each engine finally runs them.
#include "controls/NkFiltreChoice.h"
#include "controls/NkFiltreCode.h"
#include "controls/NkFiltreDateTime.h"
#include "controls/NkFiltreEdit.h"
#include "controls/NkFiltreLangEdit.h"
#include "core/NkErrors.h"
#include "core/db/NkSqlTranslate.h"
#include "tests/controls/FilterFragments.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One row of a table-driven test: a label, a callable that builds the fragment, and the finished
// text expected on each engine. The fragment is a callable rather than a string because check()
// builds it twice, once with engine 0 and once with 1. A row whose control does not depend on the
// engine leaves the quint16 unnamed.
struct Case
{
    const char *name;
    // The control's fragment for the empty group, made for the engine (0
    // Firebird, 1 SQL Server) where the control knows it.
    std::function<QString(quint16 engine)> fragment;
    // Compared character for character after translation, so blanks count: a text comparison ends
    // in one, as in " AND KISA_ADI='abc' ", while an integer comparison does not.
    QString firebird;
    QString sqlServer; // empty: the same as on Firebird
};

// Takes a fragment through the translator with nothing but the dialect set. Firebird text goes
// through it as well, so both expectations describe finished SQL. Some differences arise only
// here: the ftNotLike1 row ignores the engine number, yet NOT STARTING WITH 'abc' comes out for
// SQL Server as NOT LIKE 'abc%'.
QString rendered(const QString &fragment, NkDialect dialect)
{
    NkTranslateContext context;
    context.dialect = dialect;
    return nkTranslateSql(fragment, context);
}

// Runs every row for both engines. QVERIFY2 returns from this helper, not from the slot that
// called it, so the first wrong row ends its table while statements after the check() call still
// run.
void check(const QList<Case> &cases)
{
    for (const Case &c : cases) {
        // Engine number and dialect must go together: the number steers what the control builds,
        // the dialect what the translator makes of it. Mixing them would test a query that neither
        // server gets.
        const QString firebird = rendered(c.fragment(0), NkDialect::Firebird);
        const QString sqlServer = rendered(c.fragment(1), NkDialect::SqlServer);
        // The test is isNull(), not isEmpty(): a row's {} is a null string and takes over the
        // Firebird text, whereas a non-null empty string would demand that SQL Server gets no
        // condition at all.
        const QString expectedServer = c.sqlServer.isNull() ? c.firebird : c.sqlServer;
        // The label is needed because a whole table runs inside one slot, and Qt Test reports only
        // the slot and this shared line. The message adds the text actually produced.
        QVERIFY2(firebird == c.firebird, qPrintable(u"%1 (Firebird): %2"_s.arg(QLatin1String(c.name), firebird)));
        QVERIFY2(sqlServer == expectedServer,
                 qPrintable(u"%1 (SQL Server): %2"_s.arg(QLatin1String(c.name), sqlServer)));
    }
}

// Fragment of a text edit that carries its own SQL template. The two empty arguments leave column
// and group to the edit, and F_FilterType stays at its default, so the template in F_SQLCode
// decides the outcome.
QString sqlCodeFilter(const QString &code, const QString &text)
{
    TNkFiltreEdit edit;
    edit.F_FieldName = u"KISA_ADI"_s;
    edit.F_SQLCode = code;
    edit.F_Collate = u"UNICODE_CI_AI"_s;
    edit.setText(text);
    QString sql;
    edit.GetFilterCode({}, {}, sql);
    return sql;
}

// The same three entries serve both modes. Without sqlCode the shown text is filtered like typed
// text, so "İzmir, Bursa" is split at the comma into two comparisons; with sqlCode the Values
// entry at the same index is used as the condition.
QString comboFilter(bool sqlCode, int index)
{
    TNkFiltreComboBox combo;
    combo.F_FieldName = u"SEHIR"_s;
    combo.addItems({u"Ankara"_s, u"İzmir, Bursa"_s, u"Hepsi"_s});
    // Runs parallel to the items, so both lists need the same order and length. The conditions are
    // written without a leading AND, since the control puts it in front.
    combo.Values = {u"SEHIR='Ankara'"_s, u"SEHIR IN ('İzmir','Bursa')"_s, u""_s};
    combo.F_SQLCode = sqlCode;
    combo.setCurrentIndex(index);
    QString sql;
    combo.GetFilterCode({}, {}, sql);
    return sql;
}

} // namespace

// Most slots hand a table to check(); the others drive a control directly because they depend on a
// sequence of calls or keystrokes. Each slot builds its own controls, so the slots can run alone
// or in any order.
class TestFiltreCode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textEditComparisons();
    void textEditValuesAndGroups();
    void textEditReadySql();
    void dropDowns();
    void dateAndTimeEdits();
    void numberEdit();
    void multiSelectEdit();
    void multiSelectRefusesAndWithIn();
    void numberTexts();
    void dateEditTakesTheTodayMarker();
    void textEditSyncAndDigits();
};

// One value, one column, each kind of comparison. The null and empty tests need no text in the
// edit, while ftSQLCode without a template gives no condition instead of falling back to a
// comparison.
void TestFiltreCode::textEditComparisons()
{
    // A negated text comparison adds OR KISA_ADI IS NULL, because NOT LIKE on a null column is
    // unknown in SQL and would drop those rows; the integer form has no such branch. Integers are
    // compared without quotes but stand inside quotes in a LIKE pattern. The doubled percent sign
    // expected on SQL Server matches the same texts as a single one.
    check({
        {"ftEsit", [](quint16) { return textFilter(u"abc"_s, ftEsit); }, u" AND KISA_ADI='abc' "_s, {}},
        {"ftKucuk", [](quint16) { return textFilter(u"abc"_s, ftKucuk); }, u" AND KISA_ADI<'abc' "_s, {}},
        {"ftBuyuk", [](quint16) { return textFilter(u"abc"_s, ftBuyuk); }, u" AND KISA_ADI>'abc' "_s, {}},
        {"ftEsitDegil", [](quint16) { return textFilter(u"abc"_s, ftEsitDegil); }, u" AND KISA_ADI<>'abc' "_s, {}},
        {"ftKucukEsit", [](quint16) { return textFilter(u"abc"_s, ftKucukEsit); }, u" AND KISA_ADI<='abc' "_s, {}},
        {"ftBuyukEsit", [](quint16) { return textFilter(u"abc"_s, ftBuyukEsit); }, u" AND KISA_ADI>='abc' "_s, {}},
        {"ftLike1", [](quint16) { return textFilter(u"abc"_s, ftLike1); }, u" AND KISA_ADI LIKE 'abc%' "_s,
         u" AND KISA_ADI LIKE 'abc%%' "_s},
        {"ftNotLike1", [](quint16) { return textFilter(u"abc"_s, ftNotLike1); },
         u" AND (KISA_ADI NOT STARTING WITH 'abc'  OR KISA_ADI IS NULL)"_s,
         u" AND (KISA_ADI NOT LIKE 'abc%'  OR KISA_ADI IS NULL)"_s},
        {"ftLike2", [](quint16) { return textFilter(u"abc"_s, ftLike2); }, u" AND KISA_ADI LIKE '%abc%' "_s, {}},
        {"ftNotLike2",
         [](quint16) { return textFilter(u"abc"_s, ftNotLike2); },
         u" AND (KISA_ADI NOT LIKE '%abc%'  OR KISA_ADI IS NULL)"_s,
         {}},
        {"ftIsNull on an empty edit", [](quint16) { return textFilter({}, ftIsNull); }, u" AND KISA_ADI IS NULL"_s, {}},
        {"ftIsNotNull", [](quint16) { return textFilter(u"x"_s, ftIsNotNull); }, u" AND KISA_ADI IS NOT NULL"_s, {}},
        {"ftEmpty", [](quint16) { return textFilter({}, ftEmpty); }, u" AND COALESCE(KISA_ADI,'') = ''"_s, {}},
        {"ftSQLCode without ready SQL", [](quint16) { return textFilter(u"abc"_s, ftSQLCode); }, u""_s, {}},
        {"integer equal",
         [](quint16) { return textFilter(u"5"_s, ftBuyukEsit, ftInteger); },
         u" AND KISA_ADI>=5"_s,
         {}},
        {"integer starts with",
         [](quint16) { return textFilter(u"5"_s, ftLike1, ftInteger); },
         u" AND KISA_ADI LIKE '5%'"_s,
         {}},
        {"integer does not contain",
         [](quint16) { return textFilter(u"5"_s, ftNotLike2, ftInteger); },
         u" AND KISA_ADI NOT LIKE '%5%'"_s,
         {}},
    });
}

// Text is split at commas, blank pieces fall away, and what is left is bracketed as one condition.
// Positive pieces are joined by OR, negated ones by AND: with OR, "does not contain a or b" would
// let the value 'a' through, since it does not contain b.
void TestFiltreCode::textEditValuesAndGroups()
{
    // Integer pieces are judged one by one: "5,1 OR 1=1,x,7" has four, of which only 5 and 7 are
    // whole numbers and survive. Text pieces keep their content with apostrophes doubled, so
    // O'Neil becomes 'O''Neil'. The group rows show that the group asked for must equal the
    // control's own exactly, including case; an empty group is a group of its own and not a
    // wildcard.
    check({
        {"two values",
         [](quint16) { return textFilter(u"a,b"_s, ftEsit); },
         u" AND (KISA_ADI='a'  OR KISA_ADI='b' )"_s,
         {}},
        {"blank piece dropped",
         [](quint16) { return textFilter(u"a, ,b"_s, ftEsit); },
         u" AND (KISA_ADI='a'  OR KISA_ADI='b' )"_s,
         {}},
        {"only separators", [](quint16) { return textFilter(u" , ,,"_s, ftEsit); }, u""_s, {}},
        {"negated pieces joined by AND",
         [](quint16) { return textFilter(u"a,b"_s, ftNotLike2); },
         u" AND ((KISA_ADI NOT LIKE '%a%'  OR KISA_ADI IS NULL) AND (KISA_ADI NOT LIKE '%b%'  OR KISA_ADI IS NULL))"_s,
         {}},
        {"not starting with two values", [](quint16) { return textFilter(u"a,b"_s, ftNotLike1); },
         u" AND ((KISA_ADI NOT STARTING WITH 'a'  OR KISA_ADI IS NULL) AND "
         u"(KISA_ADI NOT STARTING WITH 'b'  OR "
         "KISA_ADI IS NULL))"_s,
         u" AND ((KISA_ADI NOT LIKE 'a%'  OR KISA_ADI IS NULL) AND (KISA_ADI NOT LIKE 'b%'  OR KISA_ADI IS NULL))"_s},
        {"apostrophe doubled",
         [](quint16) { return textFilter(u"O'Neil"_s, ftEsit); },
         u" AND KISA_ADI='O''Neil' "_s,
         {}},
        {"quote and comment stay in the literal",
         [](quint16) { return textFilter(u"x' OR 1=1 --"_s, ftLike2); },
         u" AND KISA_ADI LIKE '%x'' OR 1=1 --%' "_s,
         {}},
        {"template words stay text",
         [](quint16) { return textFilter(u"v3v4v1"_s, ftEsit); },
         u" AND KISA_ADI='v3v4v1' "_s,
         {}},
        {"integer pieces that are not integers dropped",
         [](quint16) { return textFilter(u"5,1 OR 1=1,x,7"_s, ftEsit, ftInteger); },
         u" AND (KISA_ADI=5 OR KISA_ADI=7)"_s,
         {}},
        {"no integer piece", [](quint16) { return textFilter(u"0x1F"_s, ftEsit, ftInteger); }, u""_s, {}},
        {"other group", [](quint16) { return textFilter(u"abc"_s, ftEsit, FtString, u"A"_s, {}); }, u""_s, {}},
        {"empty group asked by another",
         [](quint16) { return textFilter(u"abc"_s, ftEsit, FtString, {}, u"A"_s); },
         u""_s,
         {}},
        {"own group",
         [](quint16) { return textFilter(u"abc"_s, ftEsit, FtString, u"A"_s, u"A"_s); },
         u" AND KISA_ADI='abc' "_s,
         {}},
        {"group is case-sensitive",
         [](quint16) { return textFilter(u"abc"_s, ftEsit, FtString, u"A"_s, u"a"_s); },
         u""_s,
         {}},
    });

    // This edit has text but no F_FieldName, so the column can come only from the call.
    TNkFiltreEdit edit;
    edit.setText(u"abc"_s);
    // Filled beforehand to show that the output string is emptied even when there is no condition.
    // Otherwise a caller that reuses one string for several controls would add the previous
    // control's condition again.
    QString sql = u"stale"_s;
    edit.GetFilterCode({}, {}, sql); // no column
    QVERIFY(sql.isEmpty());
    // A column given in the call is enough on its own, and it may carry a table alias.
    edit.GetFilterCode(u"M.KISA_ADI"_s, {}, sql);
    QCOMPARE(sql, u" AND M.KISA_ADI='abc' "_s);
}

// In a template, %c becomes the COLLATE clause made from F_Collate and %v, in either case, the
// text. In '%%V%' the first and last percent signs stay as LIKE wildcards and the middle %V is
// replaced, so ab'c gives '%ab''c%'.
void TestFiltreCode::textEditReadySql()
{
    // Doubling apostrophes means something only inside a quoted literal. A template with %v
    // outside quotes therefore yields no condition, whatever it would otherwise have compared.
    // Text made of blanks yields none either, even though a template is set.
    check({
        {"value and collation",
         [](quint16) { return sqlCodeFilter(u"AND ADI%c LIKE '%%V%'"_s, u"ab'c"_s); },
         u" AND ADI COLLATE UNICODE_CI_AI LIKE '%ab''c%'"_s,
         {}},
        {"value outside a literal refused",
         [](quint16) { return sqlCodeFilter(u"AND BLKODU = %v"_s, u"1 OR 1=1"_s); },
         u""_s,
         {}},
        {"blank text uses the column",
         [](quint16) { return sqlCodeFilter(u"AND ADI LIKE '%v'"_s, u"  "_s); },
         u""_s,
         {}},
    });
}

// Covers the three choice controls and their ways of saying "no filter": an entry whose condition
// is empty, and an index of -1 when nothing is selected.
void TestFiltreCode::dropDowns()
{
    // Equality on a coded combo is written as IN, so one entry may stand for a list such as
    // 'A','B''C'; a value that does not read as a list gives nothing. The null and empty tests
    // ignore which entry is selected. The empty test compares with 0 here, unlike the text edit,
    // which compares with ''.
    check({
        {"combo text", [](quint16) { return comboFilter(false, 1); }, u" AND (SEHIR='İzmir'  OR SEHIR='Bursa' )"_s, {}},
        {"combo ready condition",
         [](quint16) { return comboFilter(true, 1); },
         u" AND SEHIR IN ('İzmir','Bursa')"_s,
         {}},
        {"combo empty condition", [](quint16) { return comboFilter(true, 2); }, u""_s, {}},
        {"coded first item", [](quint16) { return codedFilter(0); }, u" AND GONDERIM_TIPI IN(1)"_s, {}},
        {"coded all entry", [](quint16) { return codedFilter(2); }, u""_s, {}},
        {"coded nothing selected", [](quint16) { return codedFilter(-1); }, u""_s, {}},
        {"coded greater", [](quint16) { return codedFilter(1, dftBuyuk); }, u" AND GONDERIM_TIPI>2"_s, {}},
        {"coded null test", [](quint16) { return codedFilter(0, dftIsNull); }, u" AND GONDERIM_TIPI IS NULL"_s, {}},
        {"coded empty test",
         [](quint16) { return codedFilter(0, dftEmpty); },
         u" AND COALESCE(GONDERIM_TIPI,0)=0"_s,
         {}},
        {"coded list of texts",
         [](quint16) { return codedFilter(0, dftEsit, {u"'A','B''C'"_s}); },
         u" AND GONDERIM_TIPI IN('A','B''C')"_s,
         {}},
        {"coded value that is no list", [](quint16) { return codedFilter(0, dftEsit, {u"1) OR (1=1"_s}); }, u""_s, {}},
        {"radio first", [](quint16) { return radioFilter(0); }, u" AND HATA_ACIKLAMA<>''"_s, {}},
        {"radio second", [](quint16) { return radioFilter(1); }, u" AND COALESCE(HATA_ACIKLAMA,'')=''"_s, {}},
        {"radio all", [](quint16) { return radioFilter(2); }, u""_s, {}},
        {"radio none", [](quint16) { return radioFilter(-1); }, u""_s, {}},
    });

    // SetValue looks the value up in Values and takes an index to fall back on when it is not
    // found.
    TNkFiltreLangCombo combo;
    combo.addItems({u"a"_s, u"b"_s, u"c"_s});
    combo.Values = {u"X"_s, u"Y"_s, u"Z"_s};
    // Found without regard to case, but GetValue returns the spelling in the list: "y" selects the
    // second entry and reads back as "Y".
    combo.SetValue(u"y"_s, -1);
    QCOMPARE(combo.GetValue(), u"Y"_s);
    combo.SetValue(u"none"_s, 2);
    QCOMPARE(combo.currentIndex(), 2);
    // A fallback of -1 keeps the current selection. The step before left index 2, so clearing the
    // selection would show up as -1 here.
    combo.SetValue(u"none"_s, -1);
    QCOMPARE(combo.currentIndex(), 2);
}

// For a column with a time part, the day comparison first cuts the column to midnight, by a double
// cast on Firebird and by counting whole days and adding them back on SQL Server. Without that,
// equality with a day would miss every row later than midnight.
void TestFiltreCode::dateAndTimeEdits()
{
    // Day and month below ten show that the literal has no leading zeros. The lambdas hold this
    // variable by reference, which works because check() calls them before it returns.
    const QDate day(2010, 1, 5);
    // Dates are written with English month names, and time parts are joined by dots on Firebird
    // and colons on SQL Server: 14:30:05 becomes 14.30.5 or 14:30:5. Given a time, the column is
    // compared uncut; an empty time falls back to the day comparison. 30.12.1899 and earlier days
    // count as no date, yet 11.11.1111 means today, so the marker has to be recognised before that
    // limit applies.
    check({
        {"day", [&](quint16 engine) { return dateFilter(engine, dftBuyukEsit, day); },
         u" AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP)>='5.Jan.2010'"_s,
         u" AND DATEADD(DAY,DATEDIFF(DAY,0,TARIH),0)>='5.Jan.2010'"_s},
        {"plain date column",
         [&](quint16) { return dateFilter(0, dftKucuk, day, {}, dtDateOrTime); },
         u" AND TARIH<'5.Jan.2010'"_s,
         {}},
        {"no date", [](quint16) { return dateFilter(0, dftEsit, {}); }, u""_s, {}},
        {"day zero is no date", [](quint16) { return dateFilter(0, dftEsit, QDate(1899, 12, 30)); }, u""_s, {}},
        {"nor is a day before it", [](quint16) { return dateFilter(0, dftEsit, QDate(1500, 3, 1)); }, u""_s, {}},
        {"the today marker", [](quint16) { return dateFilter(0, dftBuyukEsit, QDate(1111, 11, 11), {}, dtDateOrTime); },
         u" AND TARIH>='"_s + QLocale::c().toString(QDate::currentDate(), u"d.MMM.yyyy"_s) + u"'"_s,
         {}},
        {"null whatever the date", [&](quint16 engine) { return dateFilter(engine, dftIsNull, day); },
         u" AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP) IS NULL"_s,
         u" AND DATEADD(DAY,DATEDIFF(DAY,0,TARIH),0) IS NULL"_s},
        {"empty test", [](quint16 engine) { return dateFilter(engine, dftEmpty, {}); },
         u" AND COALESCE(CAST(CAST(TARIH AS DATE) AS TIMESTAMP),0)=0"_s,
         u" AND COALESCE(DATEADD(DAY,DATEDIFF(DAY,0,TARIH),0),0)=0"_s},
        {"with time", [&](quint16 engine) { return dateFilter(engine, dftBuyukEsit, day, u"14:30:05"_s); },
         u" AND TARIH >='5.Jan.2010 14.30.5'"_s, u" AND TARIH >='5.Jan.2010 14:30:5'"_s},
        {"with an empty time", [&](quint16 engine) { return dateFilter(engine, dftEsit, day, u""_s); },
         u" AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP)='5.Jan.2010'"_s,
         u" AND DATEADD(DAY,DATEDIFF(DAY,0,TARIH),0)='5.Jan.2010'"_s},
        {"time", [](quint16 engine) { return timeFilter(engine, dftBuyukEsit, u"09:05:00"_s); },
         u" AND CAST(SAAT AS TIME)>='9.5.0'"_s, u" AND CAST(SAAT AS TIME)>='9:5:0'"_s},
        {"time column already cast",
         [](quint16 engine) { return timeFilter(engine, dftEsit, u"09:05:00"_s, false, u"CAST(T AS TIME)"_s); },
         u" AND CAST(T AS TIME)='9.5.0'"_s, u" AND CAST(T AS TIME)='9:5:0'"_s},
        {"paired time gives nothing", [](quint16) { return timeFilter(0, dftEsit, u"09:05:00"_s, true); }, u""_s, {}},
        {"empty time", [](quint16) { return timeFilter(0, dftEsit, u""_s); }, u""_s, {}},
        {"impossible time", [](quint16) { return timeFilter(0, dftEsit, u"25:00:00"_s); }, u""_s, {}},
        {"time null test",
         [](quint16) { return timeFilter(0, dftIsNotNull, u""_s); },
         u" AND CAST(SAAT AS TIME) IS NOT NULL"_s,
         {}},
    });
}

// Zero counts as "nothing entered", so an equality test with 0 gives no condition, whereas the
// null test works without a number. The decimal point does not depend on the locale, since a comma
// would break the SQL.
void TestFiltreCode::numberEdit()
{
    check({
        {"number", [](quint16) { return numberFilter(1250.5, dftBuyukEsit); }, u" AND TUTAR>=1250.5"_s, {}},
        {"negative", [](quint16) { return numberFilter(-3, dftKucuk); }, u" AND TUTAR<-3"_s, {}},
        {"zero", [](quint16) { return numberFilter(0, dftEsit); }, u""_s, {}},
        {"zero and null test", [](quint16) { return numberFilter(0, dftIsNull); }, u" AND TUTAR IS NULL"_s, {}},
    });
}

// Options left out of the braces keep their defaults, among them the IN operator, OR as the link,
// and the codes A, B and C'D seen in the "all items" row.
void TestFiltreCode::multiSelectEdit()
{
    // The operators treat an apostrophe differently: IN doubles it, giving 'C''D', while LIKE
    // leaves it out, giving '%CD%'.
    check({
        {"IN of quoted codes",
         [](quint16) { return langFilter({.checked = u"A,C'D"_s}); },
         u" AND KOD IN('A','C''D') "_s,
         {}},
        {"nothing checked", [](quint16) { return langFilter({}); }, u""_s, {}},
        {"all items", [](quint16) { return langFilter({.allItems = true}); }, u" AND KOD IN('A','B','C''D') "_s, {}},
        {"IN of integer codes",
         [](quint16) {
             // A star joins several codes in one entry. The checked text splits at the comma into
             // 1 and 3*4, the second matches a single entry of the list, and that entry then adds
             // both 3 and 4 to the IN list.
             return langFilter({.fieldType = ftInteger, .checked = u"1,3*4"_s, .values = {u"1"_s, u"2"_s, u"3*4"_s}});
         },
         u" AND KOD IN(1,3,4) "_s,
         {}},
        {"integer code that is no number dropped",
         [](quint16) {
             // The second code is a real entry of the list and does get checked, but it is dropped
             // when the SQL is built because it is not a number.
             return langFilter(
                 {.fieldType = ftInteger, .checked = u"1,2) OR (1=1"_s, .values = {u"1"_s, u"2) OR (1=1"_s, u"3"_s}});
         },
         u" AND KOD IN(1) "_s,
         {}},
        {"LIKE with OR",
         [](quint16) { return langFilter({.op = soprLIKE, .checked = u"A,C'D"_s}); },
         u" AND (KOD LIKE '%A%' OR KOD LIKE '%CD%')"_s,
         {}},
        {"LIKE with AND",
         [](quint16) { return langFilter({.op = soprLIKE, .compare = lngEdCmpAND, .checked = u"A,B"_s}); },
         u" AND (KOD LIKE '%A%' AND KOD LIKE '%B%')"_s,
         {}},
        {"equal texts",
         [](quint16) { return langFilter({.op = soprEqual, .checked = u"A,B"_s}); },
         u" AND (KOD='A' OR KOD='B')"_s,
         {}},
        {"equal integers",
         [](quint16) {
             return langFilter(
                 {.op = soprEqual, .fieldType = ftInteger, .checked = u"1,2"_s, .values = {u"1"_s, u"2"_s, u"3"_s}});
         },
         u" AND (KOD=1 OR KOD=2)"_s,
         {}},
    });
}

// AND makes no sense with IN, so the setter refuses it while the operator is at its default. The
// operator must be changed first and the link second.
void TestFiltreCode::multiSelectRefusesAndWithIn()
{
    TNkFiltreLangEdit edit;
    // The refusal must come before anything is stored: the next line still reads OR.
    QVERIFY_THROWS_EXCEPTION(NkError, edit.SetNK_SQLCompare(lngEdCmpAND));
    QCOMPARE(edit.NK_SQLCompare(), lngEdCmpOR);
    edit.SetNK_SQLOperator(soprLIKE);
    edit.SetNK_SQLCompare(lngEdCmpAND);
    QCOMPARE(edit.NK_SQLCompare(), lngEdCmpAND);

    // clearing returns to the default selection
    edit.SetNK_Items({u"a"_s, u"b"_s});
    // Values pair with items by position, so code 2 belongs to the text b.
    edit.SetNK_Values({u"1"_s, u"2"_s});
    edit.NK_FilterDefaultVal = u"2"_s;
    // Moves the selection away from the default, so that the clearing below has something to undo.
    // It ends on code 2, which reads back quoted, and on its item text in the edit.
    edit.NK_SetCheckedValue(u"1"_s);
    edit.NK_CheckClearSelection();
    QCOMPARE(edit.NK_GetCheckedValue(), u"'2'"_s);
    QCOMPARE(edit.text(), u"b"_s);
}

// Accepts an optional single sign, ASCII digits and at most one point, with at least one digit
// somewhere: ".5" and "5." pass, "." and "-" do not. Exponents, blanks, grouping, hexadecimal,
// infinity and digits of other scripts are refused, although general number parsers accept several
// of them.
void TestFiltreCode::numberTexts()
{
    const QList<std::pair<QString, bool>> cases{
        {u"12"_s, true},     {u"-1.5"_s, true},  {u"+7"_s, true},     {u"0.25"_s, true},  {u".5"_s, true},
        {u"5."_s, true},     {u"007"_s, true},   {u"1e3"_s, false},   {u"1e5"_s, false},  {u"12a"_s, false},
        {u""_s, false},      {u"1,5"_s, false},  {u"inf"_s, false},   {u"-inf"_s, false}, {u"nan"_s, false},
        {u"NaN"_s, false},   {u"infinity"_s, false}, {u"-"_s, false}, {u"+"_s, false},    {u"."_s, false},
        {u"1.2.3"_s, false}, {u"--1"_s, false},  {u"+-1"_s, false},   {u" 12"_s, false},  {u"12 "_s, false},
        {u"0x1A"_s, false},  {u"١٢"_s, false},   {u"１２"_s, false},  {u"1_000"_s, false}};
    for (const auto &[text, number] : cases)
        QVERIFY2(IsNumberText(text) == number, qPrintable(text));
}

// The filter popup's help tells users to type 11.11.1111 for today.
void TestFiltreCode::dateEditTakesTheTodayMarker()
{
    // A default-constructed QLocale is a copy of the current default. The Turkish default must be
    // in place before the edit is created, because a widget takes its locale on construction; the
    // guard puts the old one back even when a failed check leaves the slot early.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    TNkFiltreDateEdit edit;
    edit.F_FieldName = u"TARIH"_s;
    // With this type the column is compared as it is, so the expected fragment has no casts around
    // TARIH.
    edit.F_FieldType = dtDateOrTime;
    edit.F_FilterType = dftEsit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    QVERIFY(edit.IsEmptyDate());
    QCOMPARE(edit.text().trimmed(), QString());

    // Typed key by key and confirmed with Return, since the marker has to survive the edit's own
    // input checks. The edit goes on showing 11.11.1111 while FilterDate() gives the current day.
    QTest::keyClicks(&edit, u"11.11.1111"_s);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), u"11.11.1111"_s);
    QVERIFY(edit.SaysToday());
    QVERIFY(!edit.IsEmptyDate());
    QCOMPARE(edit.FilterDate(), QDate::currentDate());
    QString sql;
    edit.GetFilterCode({}, {}, sql);
    // The month name is still the English one, although the default locale is Turkish at this
    // point.
    QCOMPARE(sql, u" AND TARIH='"_s + QLocale::c().toString(QDate::currentDate(), u"d.MMM.yyyy"_s) + u"'"_s);

    // an ordinary day typed into the emptied edit
    edit.ClearDate();
    // Typing an ordinary day also has to end the today state that the marker set.
    QTest::keyClicks(&edit, u"05.01.2010"_s);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.date(), QDate(2010, 1, 5));
    QVERIFY(!edit.SaysToday());

    // a day before the program's day zero filters nothing and shows so
    edit.ClearDate();
    QTest::keyClicks(&edit, u"25.03.1500"_s);
    QTest::keyClick(&edit, Qt::Key_Return);
    QVERIFY(edit.IsEmptyDate());
    QCOMPARE(edit.text().trimmed(), QString());

    // Day zero itself counts as empty, also when it is set from code instead of typed.
    edit.setDate(QDate(1899, 12, 30));
    QVERIFY(edit.IsEmptyDate());
    QCOMPARE(edit.text().trimmed(), QString());
}

void TestFiltreCode::textEditSyncAndDigits()
{
    TNkFiltreEdit edit;
    // Created on the heap so that it can be destroyed while the other edit still refers to it.
    auto *sync = new TNkFiltreEdit;
    edit.SyncEdit = sync;
    edit.setText(u"a\r\nb"_s);
    QCOMPARE(sync->text(),
             u"a\r\nb"_s); // copied as it is; only pasting drops line breaks
    delete sync;
    QVERIFY(!edit.SyncEdit);
    // Passes by not crashing: with SyncEdit reset to null, the text has nowhere to be copied to.
    edit.setText(u"c"_s);

    // An integer edit drops other keys one at a time: from 1a2-3 it keeps 123, so a minus sign
    // cannot be typed either.
    TNkFiltreEdit digits;
    digits.F_FieldType = ftInteger;
    QTest::keyClicks(&digits, u"1a2-3"_s);
    QCOMPARE(digits.text(), u"123"_s);
    QTest::keyClick(&digits, Qt::Key_Backspace);
    QCOMPARE(digits.text(), u"12"_s);
    QCOMPARE(digits.ButtonWidth(), 0);
}

MERKAN_TEST_MAIN(TestFiltreCode)
#include "tst_filtrecode.moc"
