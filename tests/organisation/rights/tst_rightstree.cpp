// The rights tree: the toggle rule for a user's clicks, marking from a code
// list, bulk marking, reading the checked codes back, and the search box.
#include "organisation/rights/TFR_NkPersonelYetki.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A small tree: A > A1 > A11 > A111, A > A2; B (with a code containing SIL)
struct SmallTree
{
    // Receives a line for each node the frame accepts. It is declared before the frame and so
    // outlives it, which matters because the frame works with the list by address.
    QStringList katalog;
    TFR_NkPersonelYetki frame;
    SmallTree()
    {
        frame.Hazirla(&katalog);
        // A parent has to be added before its children, since YetkiEkle looks it up by code among
        // the nodes already there.
        frame.YetkiEkle({}, u"A"_s, u"Alfa"_s, false);
        frame.YetkiEkle(u"A"_s, u"A1"_s, u"Alfa bir"_s, false);
        frame.YetkiEkle(u"A1"_s, u"A11"_s, u"Alfa bir bir"_s, false);
        frame.YetkiEkle(u"A11"_s, u"A111"_s, u"Alfa derin"_s, false);
        frame.YetkiEkle(u"A"_s, u"A2"_s, u"Alfa iki"_s, false);
        frame.YetkiEkle({}, u"B"_s, u"Beta"_s, false);
        frame.YetkiEkle(u"B"_s, u"HASILAT"_s, u"Hasılat"_s, false);
        frame.YetkiEkle(u"B"_s, u"B_SIL"_s, u"Kayıt Sil"_s, false);
    }
    QTreeWidgetItem *node(const QString &kod) const { return frame.NodeBul(kod); }
    // what a user's click does: the tree's change event with the mark changed
    void click(const QString &kod)
    {
        QTreeWidgetItem *n = node(kod);
        // Setting the state from outside the frame's own methods raises the tree's change event,
        // just as the mouse would, so the toggle rule runs. The frame's marking methods keep that
        // rule quiet.
        n->setCheckState(0, n->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

} // namespace

// No database is needed here: each test works on a tree of its own, and most read the result back
// as the checked codes in tree order.
class TestRightsTree : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void childBeforeParentIsLost();
    void checkingALeafChecksItsAncestors();
    void uncheckingGoesOneLevelDown();
    void programMarksRaiseNoToggle();
    void marksFollowTheLinesWithoutCase_data();
    void marksFollowTheLinesWithoutCase();
    void duplicateCodesMoveTogether();
    void bulkMarkingBySubstring();
    void searchUsesTurkishCasingAndPlacesThePanel();
    void searchListsAtMostFifty();
    void enterGoesToTheResult();
};

void TestRightsTree::childBeforeParentIsLost()
{
    SmallTree t;
    t.frame.YetkiEkle(u"YOK"_s, u"YOK1"_s, u"Yetim"_s, false);
    QVERIFY(!t.node(u"YOK1"_s));
    // The orphan leaves no trace in the catalogue either: the eight lines are those of the small
    // tree.
    QCOMPARE(t.katalog.size(), 8);
    QCOMPARE(t.katalog.first(), u"|A|Alfa"_s);
    QCOMPARE(t.frame.YetkiKoduGetir(t.node(u"A2"_s)), u"A2"_s);
    QCOMPARE(t.frame.YetkiKoduGetir(nullptr), QString());
}

void TestRightsTree::checkingALeafChecksItsAncestors()
{
    SmallTree t;
    // The mark climbs from A111 through A11 and A1 to A. The sibling A2 is not on that path and
    // stays unmarked.
    t.click(u"A111"_s);
    QCOMPARE(t.frame.SeciliYetkileriGetir(), u"A\r\nA1\r\nA11\r\nA111\r\n"_s);
}

void TestRightsTree::uncheckingGoesOneLevelDown()
{
    SmallTree t;
    t.click(u"A111"_s);
    t.click(u"A2"_s);
    // Before this click all five nodes under and including A are marked. It clears A, A1 and A2,
    // and the rule does not run again for the children it cleared, so A11 and A111 remain.
    t.click(u"A"_s);
    // A's children go; the grandchildren keep their marks
    QCOMPARE(t.frame.SeciliYetkileriGetir(), u"A11\r\nA111\r\n"_s);
}

void TestRightsTree::programMarksRaiseNoToggle()
{
    SmallTree t;
    QSignalSpy toggled(&t.frame, &TFR_NkPersonelYetki::Toggled);
    // Marking from a list sets just the listed code, without its ancestors. A loaded pair
    // therefore shows what was stored and does not count as a user's edit.
    t.frame.YetkileriIsaretle(u"A111"_s);
    t.frame.YetkileriAyarla(u"A2"_s, true);
    QCOMPARE(toggled.count(), 0);
    QCOMPARE(t.frame.SeciliYetkileriGetir(), u"A111\r\nA2\r\n"_s);
    t.click(u"B"_s);
    QCOMPARE(toggled.count(), 1);
}

void TestRightsTree::marksFollowTheLinesWithoutCase_data()
{
    QTest::addColumn<QString>("yetkiler");
    QTest::addColumn<QString>("checked");
    QTest::newRow("upper") << u"A2\r\n"_s << u"A2\r\n"_s;
    QTest::newRow("lower") << u"a2"_s << u"A2\r\n"_s;
    // The result comes in tree order, A before B, although the list names B first.
    QTest::newRow("CR and LF breaks") << u"B\rHASILAT\nA\r\n"_s << u"A\r\nB\r\nHASILAT\r\n"_s;
    QTest::newRow("unknown lines ignored") << u"ZZZ\r\nB_SIL\r\n"_s << u"B_SIL\r\n"_s;
    QTest::newRow("empty unchecks all") << QString() << QString();
}

void TestRightsTree::marksFollowTheLinesWithoutCase()
{
    QFETCH(QString, yetkiler);
    QFETCH(QString, checked);
    SmallTree t;
    // Everything is marked beforehand, so the row passes only if codes missing from the list are
    // cleared too.
    t.frame.YetkileriAyarla({}, true);
    t.frame.YetkileriIsaretle(yetkiler);
    QCOMPARE(t.frame.SeciliYetkileriGetir(), checked);
}

void TestRightsTree::duplicateCodesMoveTogether()
{
    SmallTree t;
    // The same code now stands under A and under B. Marking reaches both nodes and reading returns
    // the code twice, while the lookup by code gives the one added first.
    t.frame.YetkiEkle(u"B"_s, u"A2"_s, u"Alfa iki yine"_s, false);
    t.frame.YetkileriIsaretle(u"A2"_s);
    QCOMPARE(t.frame.SeciliYetkileriGetir(), u"A2\r\nA2\r\n"_s);
    QCOMPARE(t.frame.NodeBul(u"A2"_s)->parent(), t.node(u"A"_s));
}

void TestRightsTree::bulkMarkingBySubstring()
{
    SmallTree t;
    t.frame.YetkileriAyarla(u"SIL"_s, true);
    // HASILAT holds SIL inside a longer word
    QCOMPARE(t.frame.SeciliYetkileriGetir(), u"HASILAT\r\nB_SIL\r\n"_s);
    // An empty text is contained in every code, so this marks all eight nodes and the call after
    // it clears them.
    t.frame.YetkileriAyarla({}, true);
    QCOMPARE(t.frame.SeciliYetkileriGetir().count(u"\r\n"_s), 8);
    t.frame.YetkileriAyarla({}, false);
    QCOMPARE(t.frame.SeciliYetkileriGetir(), QString());
}

void TestRightsTree::searchUsesTurkishCasingAndPlacesThePanel()
{
    QWidget form;
    form.resize(500, 600);
    SmallTree t;
    // The frame is a member of SmallTree, yet becomes a child of the form. The form is declared
    // first, so the frame is destroyed before it and leaves its parent; in the other order the
    // form would delete an object it does not own.
    t.frame.setParent(&form);
    t.frame.setGeometry(10, 10, 480, 580);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(t.frame.PanelRIGHTS()->isHidden());
    // "ı" upper-cases to "I", "i" to "İ": "hasıl" finds "Hasılat", "iki" finds "Alfa iki" only
    t.frame.EditFINDRIGHT()->setText(u"hasıl"_s);
    QCOMPARE(t.frame.ListRIGHTS()->count(), 1);
    // The parent's caption in brackets tells apart results that share a caption.
    QCOMPARE(t.frame.ListRIGHTS()->item(0)->text(), u"Hasılat (Beta)"_s);
    t.frame.EditFINDRIGHT()->setText(u"iki"_s);
    QCOMPARE(t.frame.ListRIGHTS()->count(), 1);
    QCOMPARE(t.frame.ListRIGHTS()->item(0)->text(), u"Alfa iki (Alfa)"_s);
    QCOMPARE(t.frame.ListRIGHTS()->currentRow(), 0);

    QFrame *panel = t.frame.PanelRIGHTS();
    QLineEdit *edit = t.frame.EditFINDRIGHT();
    QVERIFY(panel->isVisible());
    // The panel hangs on the form and not on the frame, so it can lie over other controls. Its
    // position is therefore in the form's coordinates: the left edge of the edit box, and 2 pixels
    // below it.
    QCOMPARE(panel->parentWidget(), &form);
    QCOMPARE(panel->width(), edit->width());
    QCOMPARE(panel->height(), 200);
    QCOMPARE(panel->y(), edit->mapTo(&form, QPoint(0, 0)).y() + edit->height() + 2);
    QCOMPARE(panel->x(), edit->mapTo(&form, QPoint(0, 0)).x());
    QVERIFY(!nkSaveScreenshot(form.grab(), u"rightstree_search"_s).isEmpty());

    edit->clear();
    QVERIFY(panel->isHidden());
}

void TestRightsTree::searchListsAtMostFifty()
{
    SmallTree t;
    // All 80 captions match. The list stops after 50, and as the numbers start at 0, its last
    // entry is number 49.
    for (int i = 0; i < 80; ++i)
        t.frame.YetkiEkle(u"B"_s, u"X%1"_s.arg(i), u"Ortak %1"_s.arg(i), false);
    t.frame.EditFINDRIGHT()->setText(u"ortak"_s);
    QCOMPARE(t.frame.ListRIGHTS()->count(), 50);
    QCOMPARE(t.frame.ListRIGHTS()->item(49)->text(), u"Ortak 49 (Beta)"_s);
}

void TestRightsTree::enterGoesToTheResult()
{
    QWidget form;
    SmallTree t;
    t.frame.setParent(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    t.frame.EditFINDRIGHT()->setFocus();
    // Five captions contain the text: the node A and the four below it. The first result is
    // selected at once, so Down, Down, Up ends on row 1, which is A1.
    QTest::keyClicks(t.frame.EditFINDRIGHT(), u"alfa"_s);
    QCOMPARE(t.frame.ListRIGHTS()->count(), 5);
    QTest::keyClick(t.frame.EditFINDRIGHT(), Qt::Key_Down);
    QTest::keyClick(t.frame.EditFINDRIGHT(), Qt::Key_Down);
    QTest::keyClick(t.frame.EditFINDRIGHT(), Qt::Key_Up);
    QTest::keyClick(t.frame.EditFINDRIGHT(), Qt::Key_Return);
    QCOMPARE(t.frame.CheckTree1()->currentItem(), t.node(u"A1"_s));
    // Going to a result empties the box, and the empty box hides the panel.
    QVERIFY(t.frame.EditFINDRIGHT()->text().isEmpty());
    QVERIFY(t.frame.PanelRIGHTS()->isHidden());
}

MERKAN_TEST_MAIN(TestRightsTree)
#include "tst_rightstree.moc"
