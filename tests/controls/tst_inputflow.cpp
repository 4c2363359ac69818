#include "controls/NkBalloon.h"
#include "controls/NkInputFlow.h"
#include "controls/NkQtDialogs.h"
#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A card form: two edits on the first tab page, a combo box and an edit in a
// group box on the second.
struct InputCardForm
{
    QWidget form;
    QTabWidget *tabs = new QTabWidget(&form);
    QWidget *page1 = new QWidget;
    QWidget *page2 = new QWidget;
    QLineEdit *code = new QLineEdit(page1);
    QLineEdit *name = new QLineEdit(page1);
    QGroupBox *group = new QGroupBox(page2);
    QComboBox *kind = new QComboBox(group);
    QLineEdit *note = new QLineEdit(group);

    InputCardForm()
    {
        auto *layout1 = new QVBoxLayout(page1);
        layout1->addWidget(code);
        layout1->addWidget(name);
        auto *groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(kind);
        groupLayout->addWidget(note);
        (new QVBoxLayout(page2))->addWidget(group);
        tabs->addTab(page1, u"Genel"_s);
        tabs->addTab(page2, u"Diğer"_s);
        (new QVBoxLayout(&form))->addWidget(tabs);
        kind->addItems({u"Alıcı"_s, u"Satıcı"_s});
    }

    bool show()
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }
};

// Answers the next modal message box by pressing one of its buttons, after
// checking what it shows.
struct BoxAnswer
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

void pressWhenShown(QMessageBox::StandardButton press, BoxAnswer *seen)
{
    QTimer::singleShot(0, [press, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return pressWhenShown(press, seen);
        *seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                 box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton};
        box->button(press)->click();
    });
}

} // namespace

class TstInputFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setFocusShowsTheTabPageAndFocuses()
    {
        InputCardForm f;
        QVERIFY(f.show());
        QCOMPARE(f.tabs->currentIndex(), 0);
        SetFocus(f.note);
        QCOMPARE(f.tabs->currentIndex(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), f.note);
    }

    void setFocusOnAHiddenOrDisabledFormOnlySwitchesThePage_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("hidden") << false << true;
        QTest::newRow("disabled") << true << false;
    }

    void setFocusOnAHiddenOrDisabledFormOnlySwitchesThePage()
    {
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        InputCardForm f;
        if (shown)
            QVERIFY(f.show());
        f.form.setEnabled(enabled);
        SetFocus(f.note);
        QCOMPARE(f.tabs->currentIndex(), 1);
        QVERIFY(!f.note->hasFocus());
        QVERIFY(f.form.focusWidget() != f.note);
        SetFocus(nullptr);
    }

    void mesajBilgiExitFocusesThroughTheDialogService()
    {
        InputCardForm f;
        QVERIFY(f.show());
        auto previous = nkInstallDialogs(std::make_shared<NkQtDialogs>());
        TNkGenelCmp cmp;
        cmp.BalloonHint = &f.form;
        QVERIFY_THROWS_EXCEPTION(NkAbort, cmp.MesajBilgiExit(true, u"Açıklama giriniz."_s, 0, f.note));
        nkInstallDialogs(previous);
        QCOMPARE(f.tabs->currentIndex(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), f.note);
        QVERIFY(NkBalloon::current());
        QCOMPARE(NkBalloon::current()->text(), u"Açıklama giriniz."_s);
        QCOMPARE(NkBalloon::current()->parentWidget(), f.note);
    }

    void componentParentBulClassStopsAtTheForm()
    {
        InputCardForm f;
        QCOMPARE(ComponentParentBulClass(f.note, QGroupBox::staticMetaObject), f.group);
        QCOMPARE(ComponentParentBulClass(f.note, QTabWidget::staticMetaObject), f.tabs);
        QCOMPARE(ComponentParentBulClass(f.code, QGroupBox::staticMetaObject), nullptr);
        QCOMPARE(ComponentParentBulClass(f.tabs, QWidget::staticMetaObject), nullptr);
        QCOMPARE(ComponentParentBulClass(nullptr, QWidget::staticMetaObject), nullptr);
    }

    void tabMesajMovesToTheNextControl()
    {
        InputCardForm f;
        QVERIFY(f.show());
        f.code->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.code);
        QChar key = u'x';
        TabMesaj(&f.form, key);
        QVERIFY(key.isNull());
        QTRY_COMPARE(QApplication::focusWidget(), f.name);
    }

    void keyPressKontrol_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("comboOpen");
        QTest::addColumn<QChar>("keyAfter");
        QTest::addColumn<bool>("moves");
        QTest::newRow("apostrophe swallowed") << QChar(u'\'') << false << QChar() << false;
        QTest::newRow("other key passes") << QChar(u'a') << false << QChar(u'a') << false;
        QTest::newRow("enter moves on") << QChar(u'\r') << false << QChar() << true;
        QTest::newRow("enter stays in an open combo box") << QChar(u'\r') << true << QChar(u'\r') << false;
    }

    void keyPressKontrol()
    {
        QFETCH(QChar, key);
        QFETCH(bool, comboOpen);
        QFETCH(QChar, keyAfter);
        QFETCH(bool, moves);
        InputCardForm f;
        QVERIFY(f.show());
        f.tabs->setCurrentIndex(1);
        f.kind->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.kind);
        if (comboOpen) {
            f.kind->showPopup();
            QTRY_VERIFY(f.kind->view()->isVisible());
        }
        KeyPressKontrol(&f.form, key);
        QCOMPARE(key, keyAfter);
        if (moves)
            QTRY_COMPARE(QApplication::focusWidget(), f.note);
        else
            QCOMPARE(f.form.focusWidget(), f.kind);
        f.kind->hidePopup();
    }

    void balloonIsATransientPopupOnTheControl()
    {
        InputCardForm f;
        QVERIFY(f.show());
        NkQtDialogs dialogs;
        dialogs.balloon(f.code, u"Bilgi"_s, u"Kod boş^Molamaz"_s.replace(u"^M"_s, u"\r\n"_s),
                        NkDialogService::Icon::Information, 50);
        QPointer<NkBalloon> balloon = NkBalloon::current();
        QVERIFY(balloon);
        QVERIFY(balloon->isVisible());
        QVERIFY(balloon->windowFlags().testFlag(Qt::ToolTip));
        QCOMPARE(balloon->header(), u"Bilgi"_s);
        QCOMPARE(balloon->text(), u"Kod boş\nolamaz"_s);
        QVERIFY(balloon->findChildren<QLabel *>().size() >= 3);
        QTRY_VERIFY(balloon.isNull());
    }

    void aNewBalloonReplacesTheOld()
    {
        InputCardForm f;
        QVERIFY(f.show());
        NkQtDialogs dialogs;
        dialogs.balloon(f.code, u"Bilgi"_s, u"bir"_s, NkDialogService::Icon::Information, 5000);
        QPointer<NkBalloon> first = NkBalloon::current();
        dialogs.balloon(f.name, u"Bilgi"_s, u"iki"_s, NkDialogService::Icon::Information, 5000);
        QTRY_VERIFY(first.isNull());
        QCOMPARE(NkBalloon::current()->text(), u"iki"_s);
        QTest::mouseClick(NkBalloon::current(), Qt::LeftButton);
        QTRY_VERIFY(!NkBalloon::current());
    }

    void messageBoxesShowWhatTheyAreAsked_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        QTest::newRow("question, default no, yes pressed")
            << NkMsg::YesNo + NkMsg::IconQuestion + NkMsg::DefaultButton2 << int(QMessageBox::Yes)
            << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
            << NkMsg::IdYes;
        QTest::newRow("save question, cancel")
            << NkMsg::YesNoCancel + NkMsg::IconQuestion << int(QMessageBox::Cancel) << int(QMessageBox::Question)
            << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << int(QMessageBox::Yes)
            << NkMsg::IdCancel;
        QTest::newRow("information") << NkMsg::IconInformation << int(QMessageBox::Ok)
                                     << int(QMessageBox::Information) << int(QMessageBox::Ok)
                                     << int(QMessageBox::Ok) << NkMsg::IdOk;
    }

    void messageBoxesShowWhatTheyAreAsked()
    {
        QFETCH(int, flags);
        QFETCH(int, press);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        auto previous = nkInstallDialogs(std::make_shared<NkQtDialogs>());
        BoxAnswer seen;
        pressWhenShown(QMessageBox::StandardButton(press), &seen);
        const int result = nkMessageBox(u"Başlık"_s, u"Satır 1\r\nSatır 2"_s, flags);
        nkInstallDialogs(previous);
        QCOMPARE(result, answer);
        QCOMPARE(seen.title, u"Başlık"_s);
        QCOMPARE(seen.text, u"Satır 1\nSatır 2"_s);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(int(seen.buttons), buttons);
        QCOMPARE(int(seen.defaultButton), defaultButton);
    }

    void workersAskOnTheGuiThread()
    {
        auto previous = nkInstallDialogs(std::make_shared<NkQtDialogs>());
        BoxAnswer seen;
        pressWhenShown(QMessageBox::No, &seen);
        std::atomic<int> result = 0;
        std::atomic<bool> done = false;
        std::thread worker([&] {
            result = nkMessageBox(u"İş"_s, u"Devam?"_s, NkMsg::YesNo);
            done = true;
        });
        QTRY_VERIFY(done.load());
        worker.join();
        nkInstallDialogs(previous);
        QCOMPARE(result.load(), NkMsg::IdNo);
        QCOMPARE(seen.text, u"Devam?"_s);
    }

    void inputBoxGivesTheTypedValue()
    {
        NkQtDialogs dialogs;
        QTimer::singleShot(0, [] {
            auto *input = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            QVERIFY(input);
            QCOMPARE(input->labelText(), u"Kriter adı"_s);
            input->setTextValue(u"Yeni kriter"_s);
            input->accept();
        });
        QString value = u"eski"_s;
        QVERIFY(dialogs.input(u"Kayıt"_s, u"Kriter adı"_s, value));
        QCOMPARE(value, u"Yeni kriter"_s);
    }

    void busyShowsTheWaitCursor()
    {
        NkQtDialogs dialogs;
        dialogs.setBusy(true, {});
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        dialogs.setBusy(false, {});
        QVERIFY(!QApplication::overrideCursor());
    }
};

MERKAN_TEST_MAIN(TstInputFlow)
#include "tst_inputflow.moc"
