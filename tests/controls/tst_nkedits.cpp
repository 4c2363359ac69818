// The button, time and multi-select edits, and their data-aware forms
// following a dataset and writing back into it.
#include "controls/NkCheckListBox.h"
#include "controls/NkDBEdit.h"
#include "controls/NkDBLangEdit.h"
#include "controls/NkDBTimeEdit.h"
#include "controls/NkEdit.h"
#include "controls/NkLangComboBox.h"
#include "controls/NkLangEditBase.h"
#include "controls/NkPopupFormU.h"
#include "core/NkErrors.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkMemTable.h"
#include "core/db/NkMoment.h"
#include "tests/support/MachineZone.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A window holding the edit under test and a second edit to move the focus to.
struct FocusWindow
{
    QWidget window;
    QLineEdit other;
    QWidget *edit;

    explicit FocusWindow(QWidget *tested) : edit(tested)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(&other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }
    // the edit belongs to the test, not to the window
    ~FocusWindow() { edit->setParent(nullptr); }
    void leave() { other.setFocus(); }
};

// A time edit as the user left it: the positions typed, the others unfilled.
void typeInto(TNkTimeEdit &edit, const QString &positions)
{
    edit.setText(QString());
    for (int i = 0; i < positions.size(); ++i) {
        if (!positions.at(i).isDigit())
            continue;
        edit.setCursorPosition(i);
        QTest::keyClick(&edit, positions.at(i).toLatin1());
    }
}

struct Table
{
    TNkMemTable table;
    NkDataSource source;

    Table()
    {
        table.CreateField(u"SAAT"_s, NkDataType::DateTime);
        table.CreateField(u"KODLAR"_s, NkDataType::String, 100);
        table.CreateField(u"ADI"_s, NkDataType::String, 40);
        table.Open();
        add(QDateTime(QDate(2010, 1, 5), QTime(8, 0)), u"1,3,"_s, u"a"_s);
        add({}, {}, u"b"_s);
        table.First();
        source.SetDataSet(&table);
    }
    void add(const QDateTime &time, const QString &codes, const QString &name)
    {
        table.Append();
        if (time.isValid())
            table.FieldByName(u"SAAT"_s).SetAsDateTime(time);
        if (!codes.isEmpty())
            table.FieldByName(u"KODLAR"_s).SetAsString(codes);
        table.FieldByName(u"ADI"_s).SetAsString(name);
        table.Post();
    }
    NkField &field(const QString &name) { return table.FieldByName(name); }
};

void fillCodes(TNkLangEditBase &edit)
{
    edit.SetNK_Items({u"Bir"_s, u"İki"_s, u"Üç"_s});
    edit.SetNK_Values({u"1"_s, u"2"_s, u"3"_s});
}

} // namespace

class TestNkEdits : public QObject
{
    Q_OBJECT
    std::shared_ptr<ScriptedDialogs> m_dialogs;

private Q_SLOTS:
    void init() { m_dialogs = ScriptedDialogs::install(); }
    void cleanup() { m_dialogs.reset(); }

    void buttonEditPastesOneLine();
    void timeEditCompletesHalfTypedParts();
    void timeEditRefusesImpossibleTimes();
    void timeEditTakesDigitsOnly();
    void multiSelectCodes();
    void multiSelectPopupTicks();
    void checkListAndCodedCombo();
    void dbTimeEditKeepsTheDate();
    void dbTimeEditWritesAGapHour();
    void dbLangEditWritesEachTick();
    void dbButtonEdit();
};

void TestNkEdits::buttonEditPastesOneLine()
{
    TNkBtnEdit edit;
    QApplication::clipboard()->setText(u"a\r\nb"_s);
    edit.Paste();
    QCOMPARE(edit.text(), u"ab"_s);
    edit.setText(u"xyz"_s);
    edit.setCursorPosition(2);
    edit.Paste();
    QCOMPARE(edit.text(), u"xyabz"_s);
    QCOMPARE(edit.cursorPosition(), 4);
    edit.setText(u"1\n2"_s);
    QCOMPARE(edit.text(), u"12"_s);

    QSignalSpy clicks(&edit, &TNkBtnEdit::ButtonClick);
    edit.resize(120, 24);
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(edit.ButtonWidth(), 21);
    edit.SetShowButton(false);
    QCOMPARE(edit.ButtonWidth(), 0);
}

void TestNkEdits::timeEditCompletesHalfTypedParts()
{
    struct Case
    {
        QString typed;
        TNkTimeEdit::TNkTimeFormat format;
        QString shown;
    };
    const QList<Case> cases{
        {u"_7:3_"_s, TNkTimeEdit::AtfSSDD, u"07:30"_s},
        {u"7_:3_"_s, TNkTimeEdit::AtfSSDD, u"07:30"_s}, // a lone hour digit is the units digit
        {u"9_:__"_s, TNkTimeEdit::AtfSSDD, u"09:00"_s},
        {u"23:_5"_s, TNkTimeEdit::AtfSSDD, u"23:05"_s},
        {u"12:5_:0_"_s, TNkTimeEdit::AtfSSDDSS, u"12:50:00"_s},
        {u"__:__"_s, TNkTimeEdit::AtfSSDD, u"__:__"_s},
    };
    for (const Case &c : cases) {
        TNkTimeEdit edit;
        edit.SetTimeFormat(c.format);
        typeInto(edit, c.typed);
        QVERIFY2(edit.NormalizeTime(), qPrintable(c.typed));
        QVERIFY2(edit.displayText() == c.shown, qPrintable(c.typed + u" -> "_s + edit.displayText()));
    }
    TNkTimeEdit edit;
    QVERIFY(edit.IsEmpty());
    QCOMPARE(edit.Time(), 1.0);
    QCOMPARE(edit.GetDate(), 0.0);
    edit.SetTime(9.5 / 24);
    QCOMPARE(edit.displayText(), u"09:30"_s);
    QCOMPARE(edit.GetDate(), 9.5 / 24);
    edit.SetTime(1.0);
    QVERIFY(edit.IsEmpty());
}

void TestNkEdits::timeEditRefusesImpossibleTimes()
{
    const QList<std::pair<QString, TNkTimeEdit::TNkTimeFormat>> cases{{u"25:00"_s, TNkTimeEdit::AtfSSDD},
                                                                      {u"7_:61"_s, TNkTimeEdit::AtfSSDD},
                                                                      {u"12:61:75"_s, TNkTimeEdit::AtfSSDDSS}};
    for (const auto &[typed, format] : cases) {
        m_dialogs->clear();
        TNkTimeEdit edit;
        edit.SetTimeFormat(format);
        typeInto(edit, typed);
        const QString before = edit.displayText();
        double time = 0;
        QVERIFY(!edit.TryTime(time)); // while typing: no error reaches the user
        QVERIFY_THROWS_EXCEPTION(NkError, edit.Time());
        QVERIFY2(!edit.NormalizeTime(), qPrintable(typed));
        QCOMPARE(edit.displayText(), before); // never silently midnight
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY(m_dialogs->shown().first().text.startsWith(u"Geçersiz saat"_s));
    }
}

void TestNkEdits::timeEditTakesDigitsOnly()
{
    TNkTimeEdit edit;
    FocusWindow window(&edit);
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, u"1a2b:3x4"_s);
    QCOMPARE(edit.displayText(), u"12:34"_s);
    QCOMPARE(edit.Time(), (12 * 60 + 34) / 1440.0);
    edit.setText(QString());
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, '8');
    window.leave(); // leaving completes the hour
    QCOMPARE(edit.displayText(), u"08:00"_s);
}

void TestNkEdits::multiSelectCodes()
{
    TNkLangEditBase edit;
    edit.SetNK_Items({u"Bir"_s, u"İki ve Üç"_s, u"Dört"_s});
    edit.SetNK_Values({u"1"_s, u"2,3"_s, u"4"_s});
    edit.NK_FieldType = ftInteger;
    edit.NK_SetCheckedValue(u"1,2|3"_s);
    QCOMPARE(edit.NK_GetCheckedValue(), u"1,2,3"_s);
    QCOMPARE(edit.text(), u"Bir,İki ve Üç"_s);
    QCOMPARE(edit.GetValueText(u"4"_s), u"Dört"_s);

    TNkLangEditBase texts;
    texts.SetNK_Items({u"a"_s, u"b"_s, u"c"_s});
    texts.SetNK_Values({u"A"_s, u"B"_s, u"C"_s});
    texts.NK_SetCheckedValue(u"'a',b"_s);
    QCOMPARE(texts.NK_GetCheckedValue(), u"'A','B'"_s);
    texts.NK_FieldType = ftInteger;
    texts.NK_SetCheckedValue(u"A,B"_s);
    QCOMPARE(texts.NK_GetCheckedValue(), u"A,B"_s);
    texts.NK_CheckClearSelection();
    QVERIFY(texts.NK_GetCheckedValue().isEmpty());
    QVERIFY(texts.text().isEmpty());

    Table t;
    TNkLangEditBase loaded;
    loaded.NK_ItemsYukle(t.table, u"ADI"_s, u"KODLAR"_s);
    QCOMPARE(loaded.NK_Items(), (QStringList{u"a"_s, u"b"_s}));
    QCOMPARE(loaded.NK_Values(), (QStringList{u"1,3,"_s, u""_s}));
}

void TestNkEdits::multiSelectPopupTicks()
{
    TNkLangEditBase edit;
    fillCodes(edit);
    FocusWindow window(&edit);
    QTest::keyClicks(&edit, u"x"_s); // typing never enters
    QVERIFY(edit.text().isEmpty());
    QSignalSpy changes(&edit, &TNkLangEditBase::OnNK_ValuesChange);
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    QVERIFY(edit.PopupForm()->isVisible());
    edit.CheckList()->SetChecked(2, true);
    QCOMPARE(edit.text(), u"Üç"_s);
    QCOMPARE(edit.NK_GetCheckedValue(), u"'3'"_s);
    QCOMPARE(changes.count(), 1);
}

void TestNkEdits::checkListAndCodedCombo()
{
    TNkCheckListBox list;
    list.SetItems({u"x"_s, u"y"_s, u"z"_s});
    list.SetChecked(0, true);
    list.SetChecked(1, true);
    QCOMPARE(list.Nk_CheckedValues(), u"x,y,"_s);
    list.SetNk_CheckedValues(u"Y,"_s);
    QCOMPARE(list.Nk_CheckedValues(), u"y,"_s);
    list.SetValues({u"3"_s, u"5"_s, u"7"_s});
    list.SetNk_CheckedValues(u"3,7"_s);
    QCOMPARE(list.Nk_CheckedValues(), u"3,7,"_s);

    TNkLangComboBox combo;
    combo.addItems({u"Artan"_s, u"Azalan"_s});
    combo.SetFieldList({u"ASC"_s});
    QCOMPARE(combo.GetValue(), u"ASC"_s);
    combo.setCurrentIndex(1);
    QVERIFY(combo.GetValue().isEmpty());
}

void TestNkEdits::dbTimeEditKeepsTheDate()
{
    Table t;
    TNkDBTimeEdit edit;
    edit.SetDataSource(&t.source);
    edit.SetDataField(u"SAAT"_s);
    FocusWindow window(&edit);
    QCOMPARE(edit.displayText(), u"08:00"_s);
    QVERIFY(edit.isReadOnly());

    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, u"0930"_s);
    QCOMPARE(t.table.State(), NkDataSetState::Edit);
    window.leave();
    t.table.Post();
    QCOMPARE(t.field(u"SAAT"_s).AsDateTime(), QDateTime(QDate(2010, 1, 5), QTime(9, 30)));
    QVERIFY(edit.isReadOnly());

    t.table.Next(); // a null field reads as empty
    QVERIFY(edit.IsEmpty());
    edit.setFocus();
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, u"1415"_s);
    window.leave();
    t.table.Post();
    QCOMPARE(t.field(u"SAAT"_s).AsDateTime().time(), QTime(14, 15));

    t.table.Prior(); // an impossible time is refused, never stored as midnight
    edit.setFocus();
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, u"2500"_s);
    window.leave();
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(edit.displayText(), u"25:00"_s);
    QVERIFY_THROWS_EXCEPTION(NkAbort, t.table.Post());
    t.table.Cancel();
    QCOMPARE(t.field(u"SAAT"_s).AsDateTime().time(), QTime(9, 30));

    t.table.First(); // emptied: the field is cleared
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    window.leave();
    t.table.Post();
    QVERIFY(t.field(u"SAAT"_s).IsNull());
}

// On a Turkish machine a time typed on a day whose clock skips it is stored
// as typed, never lost as an invalid moment.
void TestNkEdits::dbTimeEditWritesAGapHour()
{
    MachineZone zone(IstanbulZone);
    REQUIRE_ISTANBUL_GAP();
    Table t;
    t.add(nkMoment(QDate(2016, 3, 27), QTime(1, 0)), {}, u"c"_s);
    t.add(nkMoment(QDate(1964, 5, 15), QTime(8, 0)), {}, u"d"_s);
    TNkDBTimeEdit edit;
    edit.SetDataSource(&t.source);
    edit.SetDataField(u"SAAT"_s);
    FocusWindow window(&edit);
    const QList<std::pair<QString, QDateTime>> cases{
        {u"0330"_s, nkMoment(QDate(2016, 3, 27), QTime(3, 30))},
        {u"0000"_s, nkMoment(QDate(1964, 5, 15), QTime(0, 0))},
    };
    t.table.Locate(u"ADI"_s, u"c"_s);
    for (const auto &[typed, stored] : cases) {
        edit.setFocus();
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, typed);
        window.leave();
        t.table.Post();
        QVERIFY2(!t.field(u"SAAT"_s).IsNull(), qPrintable(typed));
        QCOMPARE(t.field(u"SAAT"_s).AsDateTime().date(), stored.date());
        QCOMPARE(t.field(u"SAAT"_s).AsDateTime().time(), stored.time());
        t.table.Next();
    }
}

void TestNkEdits::dbLangEditWritesEachTick()
{
    Table t;
    TNkDBLangEdit edit;
    fillCodes(edit);
    edit.SetDataSource(&t.source);
    edit.SetDataField(u"KODLAR"_s);
    QCOMPARE(edit.text(), u"Bir,Üç"_s);
    QCOMPARE(edit.NK_GetCheckedValue(), u"1,3"_s); // bound codes stay unquoted

    edit.CheckList()->SetChecked(1, true);
    QCOMPARE(t.table.State(), NkDataSetState::Edit);
    QCOMPARE(t.field(u"KODLAR"_s).AsString(), u"1,2,3,"_s);
    t.table.Post();

    t.table.Next();
    QVERIFY(edit.text().isEmpty());
    t.table.First();
    QCOMPARE(edit.text(), u"Bir,İki,Üç"_s);
    edit.NK_CheckClearSelection();
    QVERIFY(t.field(u"KODLAR"_s).IsNull());
    t.table.Post();
    QVERIFY(t.field(u"KODLAR"_s).IsNull());

    t.source.AutoEdit = false;
    edit.SetDataSource(&t.source);
    QVERIFY(edit.isReadOnly());
}

void TestNkEdits::dbButtonEdit()
{
    Table t;
    TNkDBBtnEdit edit;
    edit.SetDataSource(&t.source);
    edit.SetDataField(u"ADI"_s);
    QCOMPARE(edit.text(), u"a"_s);
    QCOMPARE(edit.NkWinButton()->objectName(), u"EditButton"_s);
    QSignalSpy clicks(&edit, &TNkDBBtnEdit::OnBtnClick);
    edit.resize(150, 24);
    QTest::mouseClick(edit.NkWinButton(), Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().first().value<QObject *>(), &edit);

    QApplication::clipboard()->setText(u"b\r\nc"_s);
    edit.setCursorPosition(1);
    edit.Paste();
    QCOMPARE(t.table.State(), NkDataSetState::Edit);
    t.table.Post();
    QCOMPARE(t.field(u"ADI"_s).AsString(), u"abc"_s);

    edit.SetButtonWidth(1);
    QVERIFY(edit.NkWinButton()->isHidden());
    edit.NkWinButton()->SetGlyphKind(TNkEditButton::gkDefault);
    QVERIFY(!edit.NkWinButton()->icon().isNull());
}

MERKAN_TEST_MAIN(TestNkEdits)
#include "tst_nkedits.moc"
