// The branch form over the data module, with the ERP databases of two
// working years made on the test server.
#include "organisation/K_SubeU.h"

#include "controls/NKAlphaControl.h"
#include "controls/NKFormHeader.h"
#include "controls/NkCheckListBox.h"
#include "controls/NkDualListBoxU.h"
#include "core/NkExceptionGuard.h"
#include "core/NkMessageBox.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkSqlTranslate.h"
#include "formkit/NkFormRegistry.h"
#include "organisation/NkBranchCodeStatements.h"
#include "organisation/NkOrganizasyonFormlari.h"
#include "organisation/NkSubeKoduDegisimi.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/gateway/GatewayFixture.h"
#include "tests/organisation/ErpYearFixture.h"
#include "tests/support/NoWaitStatement.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs `action` on the next modal window once it is shown, unless the
// returned watch is gone first.
template <class Action> [[nodiscard]] std::unique_ptr<QTimer> whenModal(Action action)
{
    // A modal window blocks the test in its own event loop, so the action has to be armed
    // beforehand and is run by a timer that fires inside that loop. The caller must keep the
    // returned pointer until the window has closed, as dropping it deletes the timer and ends the
    // watch.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [timer = timer.get(), action] {
        QWidget *modal = QApplication::activeModalWidget();
        // The branch form may itself be the active modal window, so it is passed over and the
        // polling goes on until a window above it appears.
        if (!modal || qobject_cast<TK_SubeF *>(modal))
            return;
        // Stopped before the action, because the action may open another event loop in which the
        // timer would fire again and run it a second time.
        timer->stop();
        action(modal);
    });
    timer->start();
    return timer;
}

// Key by key, letters beyond ASCII too.
void typeText(QWidget *edit, const QString &text)
{
    // The events go straight to the widget, so the text arrives even if the window system has not
    // given it the focus. For "a" the key is 65, which is Qt::Key_A; for "ı" (305) there is no
    // ASCII key, so the letter travels only in the event's text.
    for (const QChar c : text) {
        const int key = c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// A click past the button's guard against repeated clicks.
void click(QWidget *window, const char *name)
{
    // A missing button fails the test by name, but QVERIFY2 by default returns only from this
    // helper, so the caller still runs on.
    auto *button = window->findChild<QAbstractButton *>(QLatin1StringView(name));
    QVERIFY2(button, name);
    // Tests click the same button twice in quick succession, as codeChangeOverTheTickedYears does
    // with ButtonUygula, and the guard would otherwise swallow the second click.
    if (auto *guarded = qobject_cast<TsBitBtnNK *>(button))
        guarded->LatestClickTime = 0;
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// A company ABC with its working years and their ERP databases, users and
// terminals, the gateway on the company connection and the branch form.
class BranchFormFixture
{
public:
    // Builds from the bottom up: the data module first, then the company, then its years with one
    // ERP database each, and last the server and the form that use them. An empty list of years
    // gives a company without any ERP database.
    explicit BranchFormFixture(const QList<int> &years, int ynokc = 0)
    {
        f.start();
        company = f.newCompany(u"ABC"_s, {{u"YNOKC_KULLAN"_s, ynokc}});
        for (int year : years) {
            f.newYear(year);
            erpVersionedDatabase(erpFile(year), f.programFolder.path(), f.genel, *f.module->Sirket_DB, company);
        }
        // Ali and Can are active and Ayşe is not, so a picker that ignored AKTIF would offer one
        // user too many.
        f.exec(u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) VALUES "
               "(1, 'Ali', 'Kaya', 'ali', 'X', 1)"_s);
        f.exec(u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) VALUES "
               "(2, 'Ayşe', 'Ak', 'ayse', 'X', 0)"_s);
        f.exec(u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) VALUES "
               "(3, 'Can', 'Er', 'can', 'X', 1)"_s);
        // KASA1 is registered for two programs, which gives the terminal list a name that occurs
        // twice.
        f.exec(u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (1, 'KASA1', 'OM')"_s);
        f.exec(u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (2, 'KASA1', 'GM')"_s);
        f.exec(u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (3, 'BURO', 'OM')"_s);
        host.database = f.module->Sirket_DB;
        server = std::make_unique<NkGatewayServer>(host);
        form = std::make_unique<TK_SubeF>(*server);
    }

    // Holds only for years under company ABC, the one the constructor creates.
    QString erpFile(int year) const { return f.dataFolder() + u"ABC/%1/PELMAR.FDB"_s.arg(year); }

    // A saved branch through the form.
    void newBranch(const QString &code, const QString &name)
    {
        // Goes through the form's own actions so that the module's rules apply: "a" typed here is
        // saved as "A". Afterwards the new branch is the current one, so tests that need an
        // earlier branch move the dataset back.
        trigger("Yeni");
        auto *kod = edit("EditSUBEKODU");
        kod->setFocus();
        typeText(kod, code);
        auto *ad = edit("DBEdit1");
        ad->setFocus();
        typeText(ad, name);
        trigger("Kaydet");
    }

    // Another program changes the branch's row without waiting for it: what
    // stood in the way, or nothing.
    QString changedByAnother(const QString &code) const
    {
        // The update writes the name back unchanged, so it alters no data but still needs the
        // row's lock. An empty result therefore shows that the form's connection left no open
        // transaction on that row. The code goes into the SQL as it is, so it must hold no
        // apostrophe.
        auto other = f.database.database().connection();
        other->Open();
        return runWithoutWaiting(*other, u"UPDATE SUBE SET SUBE_ADI = SUBE_ADI WHERE SUBE_KODU = '%1'"_s.arg(code));
    }

    // The action is not checked for null, so its object name must exist on the form; the same goes
    // for edit().
    void trigger(const char *action) const
    {
        form->findChild<QAction *>(QLatin1StringView(action))->trigger();
    }
    QLineEdit *edit(const char *name) const { return form->findChild<QLineEdit *>(QLatin1StringView(name)); }
    // Reads the current row of the module's dataset, edits not yet saved included. Use f.scalar()
    // or branchCodes() to see what the database holds.
    QString branchField(const QString &field) const
    {
        return f.module->Sube_Ds->FieldByName(field).AsString();
    }

    // Members are destroyed in reverse order, so the form goes first, then the server, then the
    // host, and the data module last. Moving a declaration could leave the form using a server or
    // module that is already gone.
    DataModuleFixture f;
    RecordingGatewayHost host;
    std::unique_ptr<NkGatewayServer> server;
    std::unique_ptr<TK_SubeF> form;
    qint64 company = 0;
};

// Drives the branch form as a user would, with queued dialog answers and actions armed for modal
// windows. Results are then read from three places: the dialogs shown, the module's dataset and
// the databases themselves.
class TestBranchForm : public QObject
{
    Q_OBJECT

private:
    static void select(QListWidget *list, const QStringList &texts)
    {
        // Each text must be in the list, since first() on an empty result is not allowed.
        // Selecting in code is not followed by the picker's buttons, so callers run
        // UpdateButtons() before they click.
        list->clearSelection();
        for (const QString &text : texts)
            list->findItems(text, Qt::MatchExactly).first()->setSelected(true);
    }

    static QStringList branchCodes(const BranchFormFixture &b)
    {
        QStringList codes;
        // A connection of its own sees only committed rows, so a change the form has left open or
        // rolled back does not show here.
        auto connection = TestDatabase::connectionTo(b.f.database.database().path());
        connection->Open();
        QSqlQuery rows(connection->Database());
        rows.exec(u"SELECT SUBE_KODU FROM SUBE ORDER BY BLKODU"_s);
        while (rows.next())
            codes << rows.value(0).toString();
        return codes;
    }

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    // editKeys makes Turkish the default locale for the whole process; resetting it here works
    // even when that test stops halfway.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void editKeys_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Turkish pairs "i" with "İ" and "ı" with "I", so "izmir-ı1" has to become "İZMİR-I1"; the
        // usual rule would give "IZMIR".
        QTest::newRow("code upper-cased the Turkish way") << u"EditSUBEKODU"_s << u"izmir-ı1"_s << u"İZMİR-I1"_s;
        QTest::newRow("code without apostrophe") << u"EditSUBEKODU"_s << u"a'b"_s << u"AB"_s;
        // Only the code edit changes case; the apostrophe is dropped from names and address lines
        // as well.
        QTest::newRow("name keeps its case") << u"DBEdit1"_s << u"Ali'nin izmir"_s << u"Alinin izmir"_s;
        QTest::newRow("address line") << u"DBEdit2"_s << u"o'k"_s << u"ok"_s;
    }
    void editKeys()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // Set before the form is built, so that the form has the Turkish locale from its
        // construction on.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        BranchFormFixture b({});
        b.form->show();
        b.trigger("Yeni");
        auto *control = b.form->findChild<QLineEdit *>(edit);
        control->setFocus();
        typeText(control, typed);
        QCOMPARE(control->text(), shown);
        // Enter moves on
        QTest::keyClick(control, Qt::Key_Return);
        // Waits for the focus to leave, then the text is compared again in case leaving the edit
        // changed it.
        QTRY_VERIFY(b.form->focusWidget() != control);
        QCOMPARE(control->text(), shown);
    }

    void newBranchUnderTheModuleRules_data()
    {
        QTest::addColumn<int>("ynokc");
        QTest::newRow("company without new cash registers") << 0;
        QTest::newRow("company with new cash registers") << 1;
    }
    void newBranchUnderTheModuleRules()
    {
        QFETCH(int, ynokc);
        BranchFormFixture b({}, ynokc);
        TK_SubeF &form = *b.form;
        // The fixture has already constructed the form, so this shows that the link to the module
        // is made when the form is shown and not before.
        QCOMPARE(b.f.module->SubeForm, nullptr);
        form.show();
        QCOMPARE(b.f.module->SubeForm, &form);
        // isVisibleTo() asks whether the box would show inside the form, so the result does not
        // depend on the state of the form's own window.
        QCOMPARE(form.findChild<QCheckBox *>(u"DBCheckYNOKC"_s)->isVisibleTo(&form), ynokc == 1);
        // no branch yet: the code can be typed
        QVERIFY(b.edit("EditSUBEKODU")->isEnabled());

        // the module's required-name check focuses the form's name edit
        b.trigger("Yeni");
        // Only the code is filled in, so the save has to stop at the missing name.
        typeText(b.edit("EditSUBEKODU"), u"a"_s);
        b.f.dialogs->clear();
        b.trigger("Kaydet");
        QCOMPARE(b.f.dialogs->texts(), QStringList{u"Eksik/Geçersiz bilgi girişi : Şube Adı"_s});
        QCOMPARE(b.f.dialogs->focused().last(), b.edit("DBEdit1"));
        // The refused save must leave the new record open with its code "A", as only the name is
        // added before saving again.
        typeText(b.edit("DBEdit1"), u"Merkez"_s);
        b.trigger("Kaydet");
        QCOMPARE(b.f.scalar(u"SELECT SUBE_ADI FROM SUBE WHERE SUBE_KODU='A'"_s).toString(), u"Merkez"_s);
        // Neither value was typed: the company's key and its cash register setting have to be
        // filled in for the new branch.
        QCOMPARE(b.f.scalar(u"SELECT BLSRKODU FROM SUBE"_s).toLongLong(), b.company);
        QCOMPARE(b.f.scalar(u"SELECT YNOKC_KULLAN FROM SUBE"_s).toInt(), ynokc);
        // a saved branch changes its code only through the code-change button
        QVERIFY(!b.edit("EditSUBEKODU")->isEnabled());
        b.newBranch(u"b"_s, u"Kadıköy"_s);
        QCOMPARE(branchCodes(b), (QStringList{u"A"_s, u"B"_s}));
        QVERIFY(!nkSaveScreenshot(form.grab(), u"TK_SubeF"_s).isEmpty());

        form.close();
        QCOMPARE(b.f.module->SubeForm, nullptr);
        // a form that goes while an error unwinds takes its link along
        try {
            TK_SubeF other(*b.server);
            other.show();
            // No close() is called on this path, so the destructor alone has to clear the module's
            // pointer, which would otherwise point to a destroyed form.
            QCOMPARE(b.f.module->SubeForm, &other);
            throw std::runtime_error("unwinding");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(b.f.module->SubeForm, nullptr);
    }

    // The form opens by its class name; PgUp/PgDn move between branches and
    // closing over unsaved changes asks first.
    void openedByNameNavigatesAndAsksOnClose()
    {
        BranchFormFixture b({});
        nkOrganizasyonFormlariniKaydet(*b.server, b.f.module->Sirket_DB);
        QPointer<QWidget> opened;
        FormAc(u"TK_SubeF"_s, opened, false);
        auto *form = qobject_cast<TK_SubeF *>(opened.data());
        QVERIFY(form);
        QCOMPARE(b.f.module->SubeForm, form);
        // Deletes the form the fixture had built, which was never shown, and hands over the opened
        // one, so that newBranch(), edit() and trigger() act on it. The fixture then also owns it
        // and keeps it until the end of the test.
        b.form.reset(form);
        b.newBranch(u"a"_s, u"Merkez"_s);
        b.newBranch(u"b"_s, u"Kadıköy"_s);
        form->activateWindow();
        // Shortcut keys need an active window, so the test waits for it before sending any.
        QVERIFY(QTest::qWaitForWindowActive(form));
        // B was saved last and is current, so PgUp leads to A and PgDn back to B.
        QTest::keyClick(form, Qt::Key_PageUp);
        QCOMPARE(b.branchField(u"SUBE_KODU"_s), u"A"_s);
        QTest::keyClick(form, Qt::Key_PageDown);
        QCOMPARE(b.branchField(u"SUBE_KODU"_s), u"B"_s);

        auto *name = b.edit("DBEdit1");
        name->setFocus();
        typeText(name, u" Çarşı"_s);
        b.f.dialogs->clear();
        // Cancel must keep both the form and the unsaved name. The second Escape is answered with
        // No, which closes the form and drops the edit, so the database still holds "Kadıköy".
        b.f.dialogs->answer(NkDialogService::Cancel);
        QTest::keyClick(form, Qt::Key_Escape);
        QCOMPARE(b.f.dialogs->texts(), QStringList{u"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"_s});
        QVERIFY(form->isVisible());
        QCOMPARE(b.f.module->SubeForm, form);
        b.f.dialogs->answer(NkDialogService::No);
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QCOMPARE(b.f.module->SubeForm, nullptr);
        QCOMPARE(b.f.scalar(u"SELECT SUBE_ADI FROM SUBE WHERE SUBE_KODU='B'"_s).toString(), u"Kadıköy"_s);
    }

    // Records without a branch in every listed table of the ticked years get
    // the branch's code; price lists without a list get the code and ",".
    void esitleLinksOldRecords()
    {
        BranchFormFixture b({2023, 2024});
        // The first two rows have no branch, one with NULL and one with empty text, and both must
        // be linked. The third belongs to B and has to stay as it is.
        const QList<ErpCase> before{{QVariant(), QVariant()}, {u""_s, u""_s}, {u"B"_s, u"B,"_s}};
        for (int year : {2023, 2024})
            erpFill(b.erpFile(year), before);
        b.form->show();
        b.newBranch(u"a"_s, u"Merkez"_s);
        b.f.dialogs->clear();
        // The first Yes is for the opening question, the second for the warning that comes once
        // the years are applied.
        b.f.dialogs->answer(NkDialogService::Yes);
        b.f.dialogs->answer(NkDialogService::Yes);
        QStringList years;
        QString title;
        const auto watch = whenModal([&years, &title](QWidget *window) {
            title = window->findChild<TNKFormHeader *>()->Title();
            auto *list = window->findChild<TNkCheckListBox *>(u"CheckListYIL"_s);
            years = list->Captions();
            // Both years start ticked. Unticking 2024 makes that database the control that must
            // keep its old values.
            QVERIFY(list->Checked(0) && list->Checked(1));
            QVERIFY(!nkSaveScreenshot(window->grab(), u"TK_SubeF_CalismaYiliSecimi"_s).isEmpty());
            list->SetChecked(1, false);
            click(window, "ButtonUygula");
        });
        b.trigger("Esitle");
        QCOMPARE(title, u"Çalışma Yılı Seçimi"_s);
        QCOMPARE(years, (QStringList{u"2023"_s, u"2024"_s}));
        QCOMPARE(b.f.dialogs->texts(),
                 (QStringList{u"Dikkat : Bu işlem şube sisteminden önceki oluşan\r\nkayıtları aktif şubeye "
                              "bağlayacaktır.\r\nDevam etmek istiyor musunuz?"_s,
                              u"Bu işlemi yapmadan önce diğer kullanıcıların bağlı olmadıklarından emin olun!..\r\n"
                              "Aksi takdirde problemle karşılaşabilirsiniz."_s,
                              u"İşlem tamamlandı."_s}));
        // Enter pressed without reading must not start the change, so No is the default.
        QCOMPARE(b.f.dialogs->shown().first().defaultButton, int(NkDialogService::No));
        QCOMPARE(b.f.dialogs->shown().at(1).icon, NkDialogService::Icon::Warning);
        QCOMPARE(erpValues(b.erpFile(2023)),
                 erpExpected({{u"A"_s, u"A,"_s}, {u"A"_s, u"A,"_s}, {u"B"_s, u"B,"_s}}));
        QCOMPARE(erpValues(b.erpFile(2024)), erpExpected(before));
        QVERIFY(b.form->isEnabled()); // the busy state ended

        // No to the question runs nothing
        b.f.dialogs->clear();
        b.f.dialogs->answer(NkDialogService::No);
        b.trigger("Esitle");
        // One text means that neither the year panel's warning nor the closing message followed.
        QCOMPARE(b.f.dialogs->texts().size(), 1);
    }

    // A saved branch's code changes in the ticked years' ERP databases first,
    // then in its row; "No" to the apply question leaves the panel open.
    void codeChangeOverTheTickedYears()
    {
        BranchFormFixture b({2023, 2024});
        // The rows cover a code in the middle of a list, a list with that code alone, and "AB",
        // which contains the old code but is another branch.
        const QList<ErpCase> before{{u"A"_s, u"B,A,C,"_s}, {u"B"_s, u"A,"_s}, {u"AB"_s, u"AB,"_s}};
        for (int year : {2023, 2024})
            erpFill(b.erpFile(year), before);
        b.form->show();
        b.newBranch(u"a"_s, u"Merkez"_s);
        b.newBranch(u"b"_s, u"Kadıköy"_s);
        // Saving "b" made it the current branch, so the dataset goes back to A, the one to be
        // changed.
        b.f.module->Sube_Ds->First();
        b.f.dialogs->clear();
        // The input is trimmed, loses its apostrophe and is upper-cased, so " x'y " becomes "XY".
        b.f.dialogs->answerInput(u" x'y "_s);
        // Answers are used in order: No for the first click on ButtonUygula, Yes for the second.
        // stayedOpen is read between the two clicks.
        b.f.dialogs->answer(NkDialogService::No);
        b.f.dialogs->answer(NkDialogService::Yes);
        bool stayedOpen = false;
        const auto watch = whenModal([&stayedOpen](QWidget *window) {
            auto *years = window->findChild<TNkCheckListBox *>(u"CheckListYIL"_s);
            years->SetChecked(1, false);
            click(window, "ButtonUygula");
            stayedOpen = window->isVisible();
            click(window, "ButtonUygula");
        });
        click(b.form.get(), "NkWinButton5");
        QVERIFY(stayedOpen);
        QCOMPARE(b.f.dialogs->shown().first().caption, u"Şube Kodu Değiştir"_s);
        QCOMPARE(b.f.dialogs->shown().first().text, u"Şube Kodu"_s);
        QCOMPARE(b.f.dialogs->texts().last(), u"İşlem tamamlandı."_s);
        QCOMPARE(erpValues(b.erpFile(2023)),
                 erpExpected({{u"XY"_s, u"B,XY,C,"_s}, {u"B"_s, u"XY,"_s}, {u"AB"_s, u"AB,"_s}}));
        QCOMPARE(erpValues(b.erpFile(2024)), erpExpected(before));
        // The branch keeps its place in the key order, so its row was updated and not replaced by
        // a new one.
        QCOMPARE(branchCodes(b), (QStringList{u"XY"_s, u"B"_s}));
        QCOMPARE(b.branchField(u"SUBE_KODU"_s), u"XY"_s);
    }

    void codeChangeRefusals_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QStringList>("messages");
        const QString prompt = u"Şube Kodu"_s;
        // The refusal comes before any prompt, so the "Z" supplied here is not asked for.
        QTest::newRow("branch not saved") << false << QVariant(u"Z"_s) << false
                                          << QStringList{u"Öncelikle kaydı tamamlayınız."_s};
        QTest::newRow("input cancelled") << true << QVariant() << false << QStringList{prompt};
        // Trimming and dropping the apostrophe leave nothing of " ' ".
        QTest::newRow("empty") << true << QVariant(u" ' "_s) << false
                               << QStringList{prompt, u"Şube kodunu boş geçemezsiniz"_s};
        // "a" is compared after upper-casing, so it equals the current code "A".
        QTest::newRow("same code") << true << QVariant(u"a"_s) << false
                                   << QStringList{prompt, u"Değiştirilecek şube kodunu aynı olamaz."_s};
        QTest::newRow("another branch's code") << true << QVariant(u"b"_s) << false
                                               << QStringList{prompt, u"Bu şube kodu daha önce kaydedilmiş.\r\n"_s};
        // Caught by the check on the branch record before the year panel opens, so no ERP database
        // gets a code that the row itself cannot hold.
        QTest::newRow("longer than the branch row holds")
            << true << QVariant(QString(31, u'Z')) << false
            << QStringList{prompt, u"Eksik/Geçersiz bilgi girişi : Şube Kodu"_s};
        QTest::newRow("year panel cancelled") << true << QVariant(u"Z"_s) << true << QStringList{prompt};
    }
    void codeChangeRefusals()
    {
        QFETCH(bool, saved);
        QFETCH(QVariant, typed);
        QFETCH(bool, panel);
        QFETCH(QStringList, messages);
        BranchFormFixture b({});
        b.form->show();
        b.newBranch(u"b"_s, u"Kadıköy"_s);
        if (saved) {
            // Saved after "b" so that A is the current branch when the button is clicked.
            b.newBranch(u"a"_s, u"Merkez"_s);
        } else {
            b.trigger("Yeni");
            typeText(b.edit("EditSUBEKODU"), u"a"_s);
        }
        b.f.dialogs->clear();
        // Without a queued answer the input counts as cancelled.
        if (!typed.isNull())
            b.f.dialogs->answerInput(typed.toString());
        // The placeholder stays if the panel does not open, which tells that case apart from a
        // panel that opens with an empty list.
        QStringList years{u"not shown"_s};
        const auto watch = whenModal([&years](QWidget *window) {
            years = window->findChild<TNkCheckListBox *>(u"CheckListYIL"_s)->Captions();
            click(window, "ButtonIptal");
        });
        click(b.form.get(), "NkWinButton5");
        QCOMPARE(b.f.dialogs->texts(), messages);
        // a company without working years shows an empty list
        QCOMPARE(years, panel ? QStringList() : QStringList{u"not shown"_s});
        QCOMPARE(branchCodes(b), QStringList{u"B"_s} + (saved ? QStringList{u"A"_s} : QStringList()));
    }

    // Deleting a branch clears its code in every year without the panel;
    // a year whose database is missing is named at the end.
    void deletionClearsTheCode()
    {
        BranchFormFixture b({2023, 2024});
        erpFill(b.erpFile(2023), {{u"A"_s, u"B,A,C,"_s}, {u"B"_s, u"A,"_s}, {QVariant(), QVariant()}});
        // The working year stays registered and only its file is gone, so 2024 has to be skipped
        // and named, not treated as an error.
        QVERIFY(QFile::remove(b.erpFile(2024)));
        b.form->show();
        b.newBranch(u"a"_s, u"Merkez"_s);
        b.newBranch(u"b"_s, u"Kadıköy"_s);
        b.f.module->Sube_Ds->First();
        b.f.dialogs->clear();
        // One Yes is enough, as deletion asks once and opens no year panel.
        b.f.dialogs->answer(NkDialogService::Yes);
        b.trigger("Sil");
        QCOMPARE(b.f.dialogs->texts(),
                 (QStringList{u"Bu kaydı silmek istediğinizden emin misiniz?"_s,
                              u"İşlem tamamlandı.\r\nVeritabanı bulunamadığı için atlanan çalışma yılları : 2024"_s}));
        // "B,A,C," becomes "B,C,", the lone "A," becomes empty, and the row with NULL stays NULL,
        // not empty text.
        QCOMPARE(erpValues(b.erpFile(2023)),
                 erpExpected({{u""_s, u"B,C,"_s}, {u"B"_s, u""_s}, {QVariant(), QVariant()}}));
        QCOMPARE(branchCodes(b), QStringList{u"B"_s});
    }

    // A year whose database cannot be opened stops the deletion before any
    // year changes; the error reaches the error handler and the row stays.
    void unopenableYearKeepsTheBranch()
    {
        // Built without years, because the fixture would create a real database at the path where
        // the broken file has to go.
        BranchFormFixture b({});
        b.f.newYear(2023);
        QVERIFY(QDir().mkpath(QFileInfo(b.erpFile(2023)).path()));
        QFile broken(b.erpFile(2023));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a database");
        broken.close();
        QStringList errors;
        auto previous = nkInstallErrorReporter([&errors](const NkErrorReport &report) { errors << report.message; });
        // Puts the former reporter back on every way out, since the installed one refers to a
        // local list that ends with this function.
        const auto restore = qScopeGuard([&previous] { nkInstallErrorReporter(previous); });
        b.form->show();
        b.newBranch(u"a"_s, u"Merkez"_s);
        b.f.dialogs->clear();
        b.f.dialogs->answer(NkDialogService::Yes);
        b.trigger("Sil");
        QCOMPARE(errors.size(), 1);
        // The question is the only dialog, so no closing message claims success.
        QCOMPARE(b.f.dialogs->texts(), QStringList{u"Bu kaydı silmek istediğinizden emin misiniz?"_s});
        QCOMPARE(branchCodes(b), QStringList{u"A"_s});
        QCOMPARE(b.branchField(u"SUBE_KODU"_s), u"A"_s);
        // After the failure the row must also be free: a transaction left open on it would block
        // other programs.
        QCOMPARE(b.changedByAnother(u"A"_s), QString());
        QVERIFY(b.form->isEnabled());
    }

    void refusedRowKeepsEveryYearsCodes_data()
    {
        QTest::addColumn<bool>("deletion");
        QTest::newRow("deletion") << true;
        QTest::newRow("code change") << false;
    }
    // Another program holds the branch row, so the database refuses its
    // deletion or new code: no year's database changes and the branch keeps
    // its code; with the row free the operation goes through.
    void refusedRowKeepsEveryYearsCodes()
    {
        QFETCH(bool, deletion);
        BranchFormFixture b({2023, 2024});
        // Deletion would turn the first list into "B,C," and the code change into "B,X,C,", so a
        // year that changed in spite of the refusal would show up.
        const QList<ErpCase> before{{u"A"_s, u"B,A,C,"_s}, {u"B"_s, u"A,"_s}, {QVariant(), QVariant()}};
        for (int year : {2023, 2024})
            erpFill(b.erpFile(year), before);
        QStringList errors;
        auto previous = nkInstallErrorReporter([&errors](const NkErrorReport &report) { errors << report.message; });
        const auto restore = qScopeGuard([&previous] { nkInstallErrorReporter(previous); });
        b.form->show();
        b.newBranch(u"a"_s, u"Merkez"_s);
        const auto run = [&b, deletion] {
            // This Yes answers the deletion question or, for a code change, the warning after the
            // years are applied.
            b.f.dialogs->answer(NkDialogService::Yes);
            if (deletion) {
                b.trigger("Sil");
                return;
            }
            b.f.dialogs->answerInput(u"x"_s);
            // The watch lives until the click returns, and the click returns only once the panel
            // is closed.
            const auto watch = whenModal([](QWidget *window) { click(window, "ButtonUygula"); });
            click(b.form.get(), "NkWinButton5");
        };
        {
            // The update changes nothing but keeps the row locked until the block ends; the second
            // run needs it released.
            HeldRow held(b.f.database.database(), u"UPDATE SUBE SET BLKODU = BLKODU WHERE SUBE_KODU = 'A'"_s);
            run();
            // Makes sure the row really was held, as otherwise the refusal below would prove
            // nothing.
            QVERIFY2(held.failure().isEmpty(), qPrintable(held.failure()));
        }
        QCOMPARE(errors.size(), 1);
        // Firebird's own wording for a lock conflict, which shows that the row was the cause and
        // not some other error.
        QVERIFY2(errors.first().contains(u"concurrent update"_s), qPrintable(errors.first()));
        for (int year : {2023, 2024})
            QCOMPARE(erpValues(b.erpFile(year)), erpExpected(before));
        QCOMPARE(branchCodes(b), QStringList{u"A"_s});
        QCOMPARE(b.branchField(u"SUBE_KODU"_s), u"A"_s);
        QCOMPARE(b.changedByAnother(u"A"_s), QString());

        run();
        // Still one error, the one from the first attempt, so the retry went through.
        QCOMPARE(errors.size(), 1);
        const QList<ErpCase> after =
            deletion ? QList<ErpCase>{{u""_s, u"B,C,"_s}, {u"B"_s, u""_s}, {QVariant(), QVariant()}}
                     : QList<ErpCase>{{u"X"_s, u"B,X,C,"_s}, {u"B"_s, u"X,"_s}, {QVariant(), QVariant()}};
        for (int year : {2023, 2024})
            QCOMPARE(erpValues(b.erpFile(year)), erpExpected(after));
        QCOMPARE(branchCodes(b), deletion ? QStringList() : QStringList{u"X"_s});
    }

    // The picker offers the active users (the gateway's list) and the known
    // terminals, less those the branch already has.
    void usersAndTerminals()
    {
        BranchFormFixture b({});
        // Each name in these columns is followed by "|". "ALI" differs in case from the user
        // "ali", and "ayse" is no longer active, which tests both the matching and the keeping of
        // old grants.
        b.f.exec(u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, SUBE_ADI, KULLANICILAR, TERMINALLER) "
                 "VALUES (1, %1, 'A', 'Merkez', 'ALI|ayse|', 'KASA1|')"_s.arg(b.company));
        b.form->show();
        QStringList offered, granted, labels;
        QString title;
        const auto watch1 = whenModal([&](QWidget *window) {
            // The cast is unchecked and relies on the picker being the only modal window this
            // button opens.
            auto &picker = static_cast<TNkDualListBoxF &>(*window);
            title = window->findChild<TNKFormHeader *>()->Title();
            labels = {window->findChild<QLabel *>(u"Label1"_s)->text(), window->findChild<QLabel *>(u"Label2"_s)->text(),
                      picker.Button(u"BtnOK"_s)->text(), picker.Button(u"BtnCancel"_s)->text()};
            offered = picker.Items(1);
            granted = picker.Items(2);
            QVERIFY(!nkSaveScreenshot(window->grab(), u"TK_SubeF_PersonelAta"_s).isEmpty());
            select(picker.ListBox1(), {u"can"_s});
            // The selection was made in code, so the buttons have to be refreshed before
            // IncludeBtn can be clicked.
            picker.UpdateButtons();
            click(window, "IncludeBtn");
            click(window, "BtnOK");
        });
        click(b.form.get(), "ButtonPersonelAta");
        QCOMPARE(title, u"Yetkilendirme"_s);
        QCOMPARE(labels, (QStringList{u"Kayıtlı Kullanıcılar"_s, u"Yetkilendirilen Kullanıcılar"_s, u"Tamam"_s,
                                      u"İptal"_s}));
        // "ali" is missing because "ALI" already has the right, and "ayse" because she is
        // inactive.
        QCOMPARE(offered, QStringList{u"can"_s});
        QCOMPARE(granted, (QStringList{u"ALI"_s, u"ayse"_s}));
        // OK only puts the dataset into edit mode; the database keeps the old list until Kaydet.
        QCOMPARE(b.f.module->Sube_Ds->State(), NkDataSetState::Edit);
        QCOMPARE(b.branchField(u"KULLANICILAR"_s), u"ALI|ayse|can|"_s);

        // Cancel changes nothing
        const auto watch2 = whenModal([&](QWidget *window) {
            offered = static_cast<TNkDualListBoxF &>(*window).Items(1);
            click(window, "BtnCancel");
        });
        click(b.form.get(), "ButtonTerminalAta");
        // Both KASA1 rows are left out because the branch already has that terminal.
        QCOMPARE(offered, QStringList{u"BURO"_s});
        QCOMPARE(b.branchField(u"TERMINALLER"_s), u"KASA1|"_s);

        // an emptied list leaves the column empty
        const auto watch3 = whenModal([&](QWidget *window) {
            auto &picker = static_cast<TNkDualListBoxF &>(*window);
            select(picker.ListBox2(), {u"KASA1"_s});
            picker.UpdateButtons();
            click(window, "ExcludeBtn");
            click(window, "BtnOK");
        });
        click(b.form.get(), "ButtonTerminalAta");
        b.trigger("Kaydet");
        // The single save writes the users chosen in the first picker together with the emptied
        // terminals.
        QCOMPARE(b.f.scalar(u"SELECT KULLANICILAR FROM SUBE"_s).toString(), u"ALI|ayse|can|"_s);
        QVERIFY(b.f.scalar(u"SELECT TERMINALLER FROM SUBE"_s).toString().isEmpty());
    }

    // On SQL Server each year's database gets the statements in the
    // engine's text and its own commit.
    void sqlServerStatements()
    {
        DataModuleFixture f;
        f.start();
        RecordingSqlServer server;
        TNkAdConnection company;
        company.SetDriverName(u"MSSQL"_s);
        company.Params().SetValue(u"Server"_s, u"127.0.0.1"_s);
        company.Params().SetValue(u"Database"_s, u"SIRKET"_s);
        company.Open();
        // Forgets what opening the connection sent, so that only the code change is recorded.
        server.clear();
        NkSubeKoduDegisimi degisim(&company);
        QVERIFY(degisim.Calistir({{u"2023"_s, u"ABC_2023_PELMAR"_s}, {u"2024"_s, u"ABC_2024_PELMAR"_s}},
                                 u"A"_s, u"X'Y"_s));
        // The unicode flag is left at its default here, and the expected literals carry no N.
        NkTranslateContext sqlServer;
        sqlServer.dialect = NkDialect::SqlServer;
        QStringList year{u"SET NOCOUNT ON"_s};
        for (const QString &statement : nkBranchCodeStatements(u"A"_s, u"X'Y"_s))
            year << nkTranslateSql(statement, sqlServer);
        year << u"COMMIT"_s;
        QCOMPARE(year.at(1), u"UPDATE CARI SET SUBE_KODU='X''Y' WHERE COALESCE(SUBE_KODU,'')='A'"_s);
        // Entry 0 is SET NOCOUNT ON, so the list column at index 58 has its statement at 59.
        QCOMPARE(year.at(59), u"UPDATE STOK_FIYAT_LISTE SET GECERLI_SUBELER=SUBSTRING(REPLACE(','+GECERLI_SUBELER,"
                              "',A,',',X''Y,') ,2 ,32000) WHERE CHARINDEX(',A,',','+GECERLI_SUBELER)>0"_s);
        // both years' databases are reached before the first statement
        const QStringList expected = QStringList{u"BEGIN TRANSACTION"_s, u"BEGIN TRANSACTION"_s} + year + year;
        // The full order matters: each year commits after its own last statement, so 2023 is
        // already finished when the first statement for 2024 runs.
        QCOMPARE(server.statements(), expected);
    }
};

MERKAN_TEST_MAIN(TestBranchForm)
#include "tst_branchform.moc"
