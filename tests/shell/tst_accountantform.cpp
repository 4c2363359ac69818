/*
 * Drives the accountant form as a user would, by typing, clicking and closing, and then checks
 * what reached the MUHASEBECI table. AccountantCard sets up a new company database, the data
 * module and the shown form for each test. Results are read over a second connection, so a row
 * counts only once it is committed. ScriptedDialogs is installed before the card is made; it
 * records the messages and gives the answers, so no real dialog waits for a user.
 */
#include "core/NkMessageBox.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "shell/K_MuhasebeciU.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"
#include "ui_K_MuhasebeciU.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The accountant form over a fresh company database, shown.
struct AccountantCard
{
    // Members are destroyed in reverse order: the form goes first, then the data module and
    // component it refers to, and the database last.
    CompanyDatabase company;
    TNkPelmarGenelCmp genel;
    TD_Genel data;
    std::unique_ptr<TK_MuhasebeciF> form;

    // The connection is opened and handed to the component before the form is built, since the
    // form gets both in its constructor.
    AccountantCard()
    {
        company.create();
        company.configure(*data.Sirket_DB);
        data.Sirket_DB->Open();
        genel.Baglanti = data.Sirket_DB;
        form = std::make_unique<TK_MuhasebeciF>(genel, data);
        form->show();
    }
    // Ends with Tab so that the edit loses the focus as it does for a user, and whatever the form
    // does on leaving a field happens too.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Opens its own connection each time; asking through the form's connection would also show
    // rows not yet committed.
    QVariant stored(const QString &sql)
    {
        TNkAdConnection reader;
        company.configure(reader);
        reader.Open();
        return dbScalar(reader, sql);
    }
};
} // namespace

class TestAccountantForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedRowIsReadBackFromTheDatabase()
    {
        REQUIRE_TEST_DATABASE();
        auto dialogs = ScriptedDialogs::install();
        AccountantCard card;
        Ui::TK_MuhasebeciF &ui = card.form->Form();
        QVERIFY(ui.GrpEDefter->isVisible());
        ui.NavEkle->click();
        card.type(ui.DbAdiSoyadi, u"Ayse Demir"_s);
        card.type(ui.DbVergiNo, u"1234567890"_s);
        ui.DbMuhasebeciTipi->setCurrentIndex(2);
        // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so the signal
        // is sent by hand.
        Q_EMIT ui.DbMuhasebeciTipi->activated(2);
        ui.NavKaydet->click();
        QVERIFY(dialogs->texts().isEmpty());
        // The type is stored as the list index plus one: index 2 gives 3.
        QCOMPARE(card.stored(u"SELECT ADI_SOYADI || '|' || VERGI_NO || '|' || MUHASEBECI_TIPI FROM MUHASEBECI"_s)
                     .toString(),
                 u"Ayse Demir|1234567890|3"_s);
        // The key was not typed anywhere; saving must have supplied it.
        QVERIFY(card.stored(u"SELECT BLKODU FROM MUHASEBECI"_s).toLongLong() > 0);
        nkSaveScreenshot(card.form->grab(), u"accountant_form"_s);
    }

    void nameIsRequired()
    {
        REQUIRE_TEST_DATABASE();
        auto dialogs = ScriptedDialogs::install();
        AccountantCard card;
        Ui::TK_MuhasebeciF &ui = card.form->Form();
        ui.NavEkle->click();
        // Only the tax number is filled in, so the missing name is the one thing to complain
        // about.
        card.type(ui.DbVergiNo, u"1234567890"_s);
        ui.NavKaydet->click();
        QCOMPARE(dialogs->texts(), QStringList{u"Eksik/Geçersiz bilgi girişi : Adı Soyadı"_s});
        // A refused save leaves the new row open for correction and writes nothing.
        QCOMPARE(card.data.Muhasebeci_Ds->State(), NkDataSetState::Insert);
        QCOMPARE(card.stored(u"SELECT COUNT(*) FROM MUHASEBECI"_s).toInt(), 0);
    }

    void cancelOnCloseKeepsTheRowInEdit()
    {
        REQUIRE_TEST_DATABASE();
        auto dialogs = ScriptedDialogs::install();
        AccountantCard card;
        Ui::TK_MuhasebeciF &ui = card.form->Form();
        ui.NavEkle->click();
        card.type(ui.DbAdiSoyadi, u"Ali Kaya"_s);
        // The answer is set beforehand because the question is asked and answered inside
        // trigger().
        dialogs->answer(NkMsg::IdCancel);
        ui.Kapat->trigger();
        QCOMPARE(dialogs->texts(), QStringList{u"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"_s});
        QVERIFY(card.form->isVisible());
        QCOMPARE(card.data.Muhasebeci_Ds->State(), NkDataSetState::Insert);
        QCOMPARE(ui.DbAdiSoyadi->text(), u"Ali Kaya"_s);
        // Saving after the cancelled close proves that the row was still complete and could be
        // written.
        ui.NavKaydet->click();
        QCOMPARE(card.stored(u"SELECT ADI_SOYADI FROM MUHASEBECI"_s).toString(), u"Ali Kaya"_s);
    }
};

MERKAN_TEST_MAIN(TestAccountantForm)
#include "tst_accountantform.moc"
