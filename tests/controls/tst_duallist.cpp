/*
 * Drives the two-list picker through its own buttons and keys, then compares both lists. The
 * dialog tests set the lists on TNkDualListDialog, queue their clicks from OnShowWindow and call
 * Execute, which returns once BtnOK or BtnCancel has been clicked; the moved items reach List1 and
 * List2 only after OK. The window tests build TNkDualListBoxF straight from an NkDualListTexts, so
 * they need no Execute.
 */
#include "controls/NkDualListDialog.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Replaces the selection rather than adding to it. Each text must be in the list, because first()
// is called on the search result without checking that it holds anything.
void select(QListWidget *list, const QStringList &texts)
{
    list->clearSelection();
    for (const QString &text : texts)
        list->findItems(text, Qt::MatchExactly).first()->setSelected(true);
}

} // namespace

// The two-list picker.
class TestDualList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movesAndConfirms()
    {
        TNkDualListDialog dialog;
        dialog.SetList1({u"Zeynep"_s, u"Ali"_s, u"Mehmet"_s});
        dialog.SetList2({u"Veli"_s});
        dialog.SetTitle(u"Şube Kullanıcıları"_s);
        dialog.OnShowWindow = [](TNkDualListBoxF &window) {
            // Queued, so the clicks run from the event loop after this hook has returned. With the
            // window as context object, the call is dropped if the window is destroyed first.
            QMetaObject::invokeMethod(
                &window,
                [&window] {
                    // sorted lists
                    QCOMPARE(window.Items(1), (QStringList{u"Ali"_s, u"Mehmet"_s, u"Zeynep"_s}));
                    select(window.ListBox1(), {u"Ali"_s, u"Zeynep"_s});
                    // The selection was made from code, so the button states are refreshed by
                    // hand; a button that is still disabled would ignore the click below.
                    window.UpdateButtons();
                    QTest::mouseClick(window.Button(u"IncludeBtn"_s), Qt::LeftButton);
                    // The moved items are merged in sorted order: Ali goes before the existing
                    // Veli and Zeynep after it.
                    QCOMPARE(window.Items(2), (QStringList{u"Ali"_s, u"Veli"_s, u"Zeynep"_s}));
                    // the item now at the first moved one's place is selected
                    QCOMPARE(window.ListBox1()->selectedItems().first()->text(), u"Mehmet"_s);
                    QVERIFY(!nkSaveScreenshot(window.grab(), u"dual_list"_s).isEmpty());
                    QTest::mouseClick(window.Button(u"BtnOK"_s), Qt::LeftButton);
                },
                Qt::QueuedConnection);
        };
        QVERIFY(dialog.Execute());
        QCOMPARE(dialog.List1(), QStringList{u"Mehmet"_s});
        QCOMPARE(dialog.List2(), (QStringList{u"Ali"_s, u"Veli"_s, u"Zeynep"_s}));
    }

    void cancelLeavesTheLists()
    {
        TNkDualListDialog dialog;
        dialog.SetList1({u"A"_s, u"B"_s});
        dialog.OnShowWindow = [](TNkDualListBoxF &window) {
            QMetaObject::invokeMethod(
                &window,
                [&window] {
                    // Everything is moved before cancelling, so lists written back by mistake
                    // would show up as an empty List1.
                    QTest::mouseClick(window.Button(u"IncAllBtn"_s), Qt::LeftButton);
                    QTest::mouseClick(window.Button(u"BtnCancel"_s), Qt::LeftButton);
                },
                Qt::QueuedConnection);
        };
        QVERIFY(!dialog.Execute());
        QCOMPARE(dialog.List1(), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(dialog.List2(), QStringList());
    }

    void buttonStatesFollowTheLists()
    {
        NkDualListTexts texts;
        texts.List1 = {u"A"_s};
        // List2 is left empty, which is why ExAllBtn starts disabled.
        TNkDualListBoxF window(texts, nullptr);
        QVERIFY(!window.Button(u"IncludeBtn"_s)->isEnabled()); // nothing selected yet
        QVERIFY(window.Button(u"IncAllBtn"_s)->isEnabled());
        QVERIFY(!window.Button(u"ExAllBtn"_s)->isEnabled());
        window.MoveAll(window.ListBox1(), window.ListBox2());
        // the last item moved out: that list's two buttons go off
        QCOMPARE(window.ListBox1()->count(), 0);
        QVERIFY(!window.Button(u"IncludeBtn"_s)->isEnabled());
        QVERIFY(!window.Button(u"IncAllBtn"_s)->isEnabled());
        QVERIFY(window.Button(u"ExAllBtn"_s)->isEnabled());
        QVERIFY(!window.Button(u"ExcludeBtn"_s)->isEnabled()); // nothing selected on the right
    }

    void spaceMovesTheSelection()
    {
        NkDualListTexts texts;
        texts.List1 = {u"A"_s, u"B"_s};
        TNkDualListBoxF window(texts, nullptr);
        window.show();
        select(window.ListBox1(), {u"B"_s});
        window.UpdateButtons();
        // Space in the left list does the work of IncludeBtn: only the selected B moves and A
        // stays.
        QTest::keyClick(window.ListBox1(), Qt::Key_Space);
        QCOMPARE(window.Items(2), QStringList{u"B"_s});
        QCOMPARE(window.Items(1), QStringList{u"A"_s});
    }

    void defaultCaptions()
    {
        TNkDualListDialog dialog;
        // No caption has been set, so these are the built-in defaults.
        QCOMPARE(dialog.Caption_BtnOK(), u"Tamam"_s);
        QCOMPARE(dialog.Caption_BtnCnc(), u"Iptal"_s);
    }
};

MERKAN_TEST_MAIN(TestDualList)
#include "tst_duallist.moc"
