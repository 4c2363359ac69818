// The company and personnel searches over a fresh company database.
#include "organisation/A_PersonelAramaU.h"
#include "organisation/A_SirketAramaU.h"
#include "organisation/NkAramaSonucu.h"

#include "controls/NkFiltreEdit.h"
#include "controls/NkLangComboBox.h"
#include "core/db/NkAdQuery.h"
#include "grid/NKRXDBGrid.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

using namespace Qt::StringLiterals;

// Both dialogs hand their choice back through the global AramaBLKODU, where 0 means that no row
// was chosen. Each case builds its own fixture, so neither rows nor remembered sort settings are
// expected from an earlier case.
class TestSearchDialogs : public QObject
{
    Q_OBJECT

private:
    // Walks the dataset itself and leaves it at its end, so a caller that needs a current row has
    // to reposition first, as companyFilters does with First().
    static QStringList column(TNkAdQuery *q, const QString &field)
    {
        QStringList values;
        for (q->First(); !q->Eof(); q->Next())
            values << q->FieldByName(field).AsString();
        return values;
    }

    // Shortcuts reach the active window only.
    static bool showActive(QWidget &form)
    {
        // Activation is granted by the window system some time after the request, hence the wait.
        // The result is false when it runs out, which callers turn into a failure before they send
        // any key.
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }

    // BLKODU, ADI, SOYADI, BABA_ADI, USERNAME, AKTIF
    static void user(DataModuleFixture &f, const QString &values)
    {
        // The values are spliced in as SQL text, so the caller writes the quotes and NULLs. The
        // password column gets a constant because these cases never log in.
        f.exec(u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, BABA_ADI, USERNAME, AKTIF, USERPWD) VALUES (%1, 'x')"_s.arg(
            values));
    }

    // The names overlap on purpose: BETA is the beginning of BETA2, Beta of Betamax and Ayşe of
    // Ayşe Kaya. A "like" filter therefore finds two companies where an exact one finds a single
    // company, and the two kinds can be told apart.
    static void companies(DataModuleFixture &f)
    {
        f.newCompany(u"ALFA"_s, {{u"KISA_ADI"_s, u"Alfa"_s}, {u"YETKILISI"_s, u"Ayşe"_s}});
        f.newCompany(u"BETA"_s, {{u"KISA_ADI"_s, u"Beta"_s}, {u"YETKILISI"_s, u"Ayşe Kaya"_s}});
        f.newCompany(u"BETA2"_s, {{u"KISA_ADI"_s, u"Betamax"_s}, {u"YETKILISI"_s, u"Can"_s}});
    }

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }

    void companyListEmptyUntilFiltered()
    {
        DataModuleFixture f;
        f.start();
        companies(f);
        // A leftover from an earlier search; the dialog has to clear it when shown, or a caller
        // would take the old company for a new choice.
        AramaBLKODU = 7;
        TA_SirketAramaF form;
        QVERIFY(showActive(form));
        QCOMPARE(AramaBLKODU, 0);
        QVERIFY(!form.Q->Active());
        // Enter accepts the dialog even though no query is open, so the accepted result alone
        // doesn't prove a choice; the 0 in AramaBLKODU does.
        QTest::keyClick(&form, Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(AramaBLKODU, 0);
    }

    // "edit" is the object name of the filter box, empty for no filter, and "sort" is the index
    // set in ComboSIRA1. The last of "codes" is also the row that companyFilters goes on to
    // choose.
    void companyFilters_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sort");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("all by code") << QString() << QString() << 2 << false
                                     << QStringList{u"ALFA"_s, u"BETA"_s, u"BETA2"_s};
        // Descending by short name puts Betamax before Beta, so BETA2 comes first and BETA is the
        // row chosen at the end.
        QTest::newRow("short name like") << u"EditKISA_ADI"_s << u"Beta"_s << 3 << true
                                         << QStringList{u"BETA2"_s, u"BETA"_s};
        QTest::newRow("code like") << u"EditSIRKETKODU"_s << u"BETA"_s << 2 << false
                                   << QStringList{u"BETA"_s, u"BETA2"_s};
        // Ayşe Kaya begins with the typed text and still must not appear. Index 0 promises no
        // order, which does no harm with a single expected row.
        QTest::newRow("manager exact") << u"EditYETKILISI"_s << u"Ayşe"_s << 0 << false << QStringList{u"ALFA"_s};
    }

    void companyFilters()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(int, sort);
        QFETCH(bool, descending);
        QFETCH(QStringList, codes);
        DataModuleFixture f;
        f.start();
        companies(f);
        TA_SirketAramaF form;
        QVERIFY(showActive(form));
        // Without an edit name nothing is typed, and F2 then lists all three companies.
        if (!edit.isEmpty())
            form.findChild<TNkFiltreEdit *>(edit)->setText(typed);
        form.findChild<TNkLangComboBox *>(u"ComboSIRA1"_s)->setCurrentIndex(sort);
        form.findChild<QCheckBox *>(u"CheckTERS1"_s)->setChecked(descending);
        QTest::keyClick(&form, Qt::Key_F2);
        QVERIFY(form.Q->Active());
        // At index 0 only the number of rows is compared, since their order isn't fixed.
        if (sort > 0)
            QCOMPARE(column(form.Q, u"SIRKETKODU"_s), codes);
        else
            QCOMPARE(column(form.Q, u"SIRKETKODU"_s).size(), codes.size());
        QCOMPARE(form.findChild<QLabel *>(u"LabelSAYI"_s)->text(), QString::number(codes.size()));

        // the last row is chosen: Down to it, then Enter
        form.Q->First();
        // Starts at 1 because First() already stands on the first row: three codes need two
        // presses of Down, one code needs none.
        for (qsizetype i = 1; i < codes.size(); ++i)
            QTest::keyClick(&form, Qt::Key_Down);
        const qint64 chosen = form.Q->FieldByName(u"BLKODU"_s).AsLargeInt();
        QCOMPARE(form.Q->FieldByName(u"SIRKETKODU"_s).AsString(), codes.last());
        QTest::keyClick(&form, Qt::Key_Return);
        QCOMPARE(AramaBLKODU, chosen);
        QVERIFY(!nkSaveScreenshot(form.grab(), u"TA_SirketAramaF"_s).isEmpty());
    }

    // The first form lives in a block of its own, so it is gone before the second is built. It is
    // left through reject(), so the sort choice has to be kept on cancelling too.
    void companySortKeptPerForm()
    {
        DataModuleFixture f;
        f.start();
        {
            TA_SirketAramaF form;
            form.show();
            form.findChild<TNkLangComboBox *>(u"ComboSIRA1"_s)->setCurrentIndex(4);
            form.findChild<QCheckBox *>(u"CheckTERS1"_s)->setChecked(true);
            form.reject();
        }
        TA_SirketAramaF again;
        again.show();
        QCOMPARE(again.findChild<TNkLangComboBox *>(u"ComboSIRA1"_s)->GetValue(), u"TICARI_UNVANI"_s);
        QVERIFY(again.findChild<QCheckBox *>(u"CheckTERS1"_s)->isChecked());
    }

    // Unlike the company search, this one has its rows as soon as it is shown. Aliye is inactive
    // and is listed all the same.
    void personnelListedAtOnceAndFiltered()
    {
        DataModuleFixture f;
        f.start();
        user(f, u"1, 'Ali', 'Kaya', 'Veli', 'ali', 1"_s);
        user(f, u"2, 'Aliye', 'Ak', NULL, 'aliye', 0"_s);
        user(f, u"3, 'Can', 'Er', NULL, 'can', 1"_s);
        AramaBLKODU = 9;
        TA_PersonelAramaF form;
        // Set before the form is shown, so that the listing made on opening already comes in the
        // order compared below.
        form.findChild<TNkLangComboBox *>(u"ComboSIRA1"_s)->setCurrentIndex(1);
        QVERIFY(showActive(form));
        QCOMPARE(AramaBLKODU, 0);
        QCOMPARE(column(form.Q, u"ADI"_s), (QStringList{u"Ali"_s, u"Aliye"_s, u"Can"_s}));

        QTest::keyClicks(form.findChild<TNkFiltreEdit *>(u"EditSOYADI"_s), u"Er"_s);
        QTest::keyClick(&form, Qt::Key_F2);
        QCOMPARE(column(form.Q, u"ADI"_s), QStringList{u"Can"_s});
        // F3 empties the filter boxes; the surname typed above would otherwise still narrow the
        // next search.
        QTest::keyClick(&form, Qt::Key_F3);
        QVERIFY(form.findChild<TNkFiltreEdit *>(u"EditSOYADI"_s)->text().isEmpty());

        QTest::keyClicks(form.findChild<TNkFiltreEdit *>(u"EditADI"_s), u"Zeki"_s);
        QTest::keyClick(&form, Qt::Key_F2);
        QVERIFY(form.Q->IsEmpty());
        // Enter on an empty result leaves AramaBLKODU at 0, the same answer as when nothing was
        // searched.
        QTest::keyClick(&form, Qt::Key_Return);
        QCOMPARE(AramaBLKODU, 0);
    }

    void personnelMultiSelect()
    {
        DataModuleFixture f;
        f.start();
        user(f, u"1, 'Ali', 'Kaya', NULL, 'ali', 1"_s);
        user(f, u"2, 'Can', 'Er', NULL, 'can', 1"_s);
        TA_PersonelAramaF form;
        // Multiple selection is switched on before the form is shown; the hint label and the
        // grid's selection mode both follow from it.
        form.CokluSecimAc();
        QVERIFY(showActive(form));
        auto *hint = form.findChild<QLabel *>(u"LabelCOKLU"_s);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), u"Birden fazla seçim yapmak için Ctrl + Mouse' un sol tuşunu kullanınız."_s);
        auto *grid = form.findChild<TNKRXDBGrid *>(u"NKRXDBGrid1"_s);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
        QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 2);
        QVERIFY(!nkSaveScreenshot(form.grab(), u"TA_PersonelAramaF"_s).isEmpty());
    }
};

MERKAN_TEST_MAIN(TestSearchDialogs)
#include "tst_searchdialogs.moc"
