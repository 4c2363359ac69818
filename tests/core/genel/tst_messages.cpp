/*
 * Checks the general component's messages, questions and close query by recording what they ask of
 * a scripted dialog service instead of showing windows. A test usually queues an answer, calls the
 * component, then inspects the recorded boxes, balloons or focus requests and the returned id. The
 * service is installed globally, so init and cleanup swap it around every test, and the component
 * is rebuilt with it. The free functions for messages, Windows-style flags and the lost connection
 * go through the same service.
 */
#include "core/ErrorLog.h"
#include "core/NkAppExit.h"
#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/db/NkMemTable.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using Icon = NkDialogService::Icon;

namespace {
// Set as the application name below. Most captions are this title plus a suffix, such as " -
// Bilgi" for information.
const QString AppTitle = u"TORMELIN Pelmar Zezedez Evozad"_s;
}

namespace {

// Leaves the table in Browse on one posted row whose ADI is Eski. The close tests then write Yeni,
// so the value read afterwards tells a post from a cancel.
void openWithOneRow(TNkMemTable &table)
{
    table.CreateField(u"ADI"_s, NkDataType::String, 20);
    table.Open();
    table.Append();
    table.FieldByName(u"ADI"_s).SetValue(u"Eski"_s);
    table.Post();
}

} // namespace

class TstMessages : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedDialogs> m_dialogs;
    // Held by pointer so that init can build a fresh component for each test, and so that a test
    // can destroy it to run with none.
    std::unique_ptr<TNkGenelCmp> m_cmp;
    // Only the address of the control is compared, so a plain QObject is enough and no widget or
    // GUI is needed.
    QObject m_control;
    QObject m_balloonHint;

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(AppTitle); }

    // Qt Test runs this before every test function and again before every data row. The checks on
    // first() and on list sizes rely on starting with an empty recording.
    void init()
    {
        m_dialogs = ScriptedDialogs::install();
        m_cmp = std::make_unique<TNkGenelCmp>();
    }

    // The component goes first, while the dialog service is still installed. The global service is
    // then taken out before the test gives up its own reference.
    void cleanup()
    {
        m_cmp.reset();
        nkInstallDialogs(nullptr);
        m_dialogs.reset();
    }

    // A balloon needs a control, a bound hint and a kind other than 1. Each of the last three rows
    // takes away one of these conditions and expects a box instead.
    void mesajBilgiChoosesBoxOrBalloon_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withControl");
        QTest::addColumn<bool>("withBalloonHint");
        QTest::addColumn<bool>("balloon");
        QTest::newRow("kind 0, control, hint") << 0 << true << true << true;
        QTest::newRow("kind 2, control, hint") << 2 << true << true << true;
        QTest::newRow("kind 1 always a box") << 1 << true << true << false;
        QTest::newRow("no hint bound") << 0 << true << false << false;
        QTest::newRow("no control") << 0 << false << true << false;
    }

    void mesajBilgiChoosesBoxOrBalloon()
    {
        QFETCH(int, kind);
        QFETCH(bool, withControl);
        QFETCH(bool, withBalloonHint);
        QFETCH(bool, balloon);
        m_cmp->BalloonHint = withBalloonHint ? &m_balloonHint : nullptr;
        m_cmp->MesajBilgi(u"Kayıt bulunamadı."_s, quint16(kind), withControl ? &m_control : nullptr);
        // Each branch also checks that the other channel stayed empty, so a message shown both
        // ways fails.
        if (balloon) {
            QCOMPARE(m_dialogs->shown().size(), 0);
            QCOMPARE(m_dialogs->balloons().size(), 1);
            const auto &shown = m_dialogs->balloons().first();
            QCOMPARE(shown.control, &m_control);
            QCOMPARE(shown.header, u"Bilgi"_s);
            QCOMPARE(shown.text, u"Kayıt bulunamadı."_s);
            QCOMPARE(shown.icon, Icon::Information);
            QCOMPARE(shown.durationMs, 5000);
        } else {
            QCOMPARE(m_dialogs->balloons().size(), 0);
            QCOMPARE(m_dialogs->shown().size(), 1);
            const auto &shown = m_dialogs->shown().first();
            QCOMPARE(shown.caption, AppTitle + u" - Bilgi"_s);
            QCOMPARE(shown.text, u"Kayıt bulunamadı."_s);
            QCOMPARE(shown.icon, Icon::Information);
            QCOMPARE(shown.buttons, int(NkDialogService::Ok));
        }
    }

    // The B variants take no kind argument and read MesajTipi. With 1, "a" and "b" are boxes even
    // though a control and a hint are present. After the switch to 0, "c" becomes the only
    // balloon.
    void variantsWithoutKindUseMesajTipi()
    {
        m_cmp->BalloonHint = &m_balloonHint;
        m_cmp->MesajTipi = 1;
        m_cmp->MesajBilgiB(u"a"_s, &m_control);
        // The exit variant still shows its text before it throws, which is why "b" appears in the
        // recorded texts.
        QVERIFY_THROWS_EXCEPTION(NkAbort, m_cmp->MesajBilgiExitB(true, u"b"_s, &m_control));
        QCOMPARE(m_dialogs->texts(), (QStringList{u"a"_s, u"b"_s}));
        m_cmp->MesajTipi = 0;
        m_cmp->MesajBilgiB(u"c"_s, &m_control);
        QCOMPARE(m_dialogs->balloons().size(), 1);
    }

    // A true condition focuses the control, shows the message and throws NkAbort. The flag is set
    // only if the call returns normally, so it proves that code after the call is skipped.
    void mesajBilgiExitFocusesShowsAndAbortsSilently()
    {
        bool after = false;
        try {
            m_cmp->MesajBilgiExit(true, u"Eksik bilgi"_s, 1, &m_control);
            after = true;
        } catch (const NkAbort &) {
        }
        QVERIFY(!after);
        QCOMPARE(m_dialogs->focused(), (QList<QObject *>{&m_control}));
        QCOMPARE(m_dialogs->texts(), QStringList{u"Eksik bilgi"_s});
    }

    // The condition describes the error case, so false means there is nothing to report: no box,
    // no focus and no exception. The F form then returns true, meaning the caller may go on.
    void falseConditionDoesNothing()
    {
        m_cmp->MesajBilgiExit(false, u"x"_s, 1, &m_control);
        QVERIFY(m_cmp->MesajBilgiExitF(false, u"x"_s, 1, &m_control));
        QVERIFY(m_dialogs->shown().isEmpty());
        QVERIFY(m_dialogs->focused().isEmpty());
    }

    // The F form reports through its return value. It gives false after showing the message, so
    // the caller has to stop by itself, as no NkAbort unwinds it.
    void mesajBilgiExitFShowsWithoutAbort()
    {
        QVERIFY(!m_cmp->MesajBilgiExitF(true, u"x"_s, 1, &m_control));
        QCOMPARE(m_dialogs->focused().size(), 1);
        QCOMPARE(m_dialogs->shown().size(), 1);
    }

    // A null control is accepted, and the focus step is skipped.
    void noControlMeansNoFocus()
    {
        QVERIFY(!m_cmp->MesajBilgiExitF(true, u"x"_s, 0, nullptr));
        QVERIFY(m_dialogs->focused().isEmpty());
    }

    // The scripted answer is a button of the dialog service, while the result is a message id, so
    // the rows check the translation between the two.
    void mesajYESNOAsksWithTheGivenFlags_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("expected");
        QTest::newRow("yes") << int(NkDialogService::Yes) << NkMsg::IdYes;
        QTest::newRow("no") << int(NkDialogService::No) << NkMsg::IdNo;
    }

    void mesajYESNOAsksWithTheGivenFlags()
    {
        QFETCH(int, answer);
        QFETCH(int, expected);
        m_dialogs->answer(answer);
        // 256 makes the second button the default and 32 gives the question icon. The buttons are
        // Yes and No in that order, so the default becomes No.
        QCOMPARE(m_cmp->MesajYESNO(u"Devam?"_s, 256, 32), expected);
        const auto &shown = m_dialogs->shown().first();
        QCOMPARE(shown.caption, AppTitle + u" Soru"_s);
        QCOMPARE(shown.text, u"Devam?"_s);
        QCOMPARE(shown.icon, Icon::Question);
        QCOMPARE(shown.buttons, NkDialogService::Yes | NkDialogService::No);
        QCOMPARE(shown.defaultButton, int(NkDialogService::No));
    }

    // Kind 0 is the delete question with Yes and No, where 256 moves the default to No and 0
    // leaves it on Yes. Kind 1 is the save question, which adds Cancel and ignores the flags: its
    // row passes 256 and the default is still Yes.
    void mesajGosterONAYStandardQuestions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("expected");
        const int yesNo = NkDialogService::Yes | NkDialogService::No;
        QTest::newRow("delete, default no") << 0 << 256 << int(NkDialogService::Yes)
                                            << u"Bu kaydı silmek istediğinizden emin misiniz?"_s << yesNo
                                            << int(NkDialogService::No) << NkMsg::IdYes;
        QTest::newRow("delete, default yes") << 0 << 0 << int(NkDialogService::No)
                                             << u"Bu kaydı silmek istediğinizden emin misiniz?"_s << yesNo
                                             << int(NkDialogService::Yes) << NkMsg::IdNo;
        QTest::newRow("save, flags unused") << 1 << 256 << int(NkDialogService::Cancel)
                                            << u"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"_s
                                            << (yesNo | NkDialogService::Cancel) << int(NkDialogService::Yes)
                                            << NkMsg::IdCancel;
    }

    void mesajGosterONAYStandardQuestions()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, expected);
        m_dialogs->answer(answer);
        QCOMPARE(m_cmp->MesajGosterONAY(kind, flags), expected);
        const auto &shown = m_dialogs->shown().first();
        // These standard questions use the bare word as caption, without the application title
        // that MesajYESNO puts before it.
        QCOMPARE(shown.caption, u"Soru"_s);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.icon, Icon::Question);
        QCOMPARE(shown.buttons, buttons);
        QCOMPARE(shown.defaultButton, defaultButton);
    }

    // A kind without a standard question, here 2, returns IdCancel without asking, so callers
    // can't tell it from a user's cancel.
    void mesajGosterONAYOtherKindAnswersCancelSilently()
    {
        QCOMPARE(m_cmp->MesajGosterONAY(2, 0), NkMsg::IdCancel);
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    // Yes posts and No cancels the pending change, and both let the form close. Cancel refuses the
    // close and leaves the dataset in its editing state with the typed value. The 0 in the cancel
    // rows is never compared, because the row count is checked only in Browse.
    void closeQueryOfAnEditedDataSet_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("rowsWhenBrowsing");
        using D = NkDialogService;
        const int browse = int(NkDataSetState::Browse);
        QTest::newRow("edit, yes posts") << false << int(D::Yes) << true << browse << u"Yeni"_s << 1;
        QTest::newRow("edit, no cancels") << false << int(D::No) << true << browse << u"Eski"_s << 1;
        QTest::newRow("edit, cancel stays") << false << int(D::Cancel) << false << int(NkDataSetState::Edit)
                                            << u"Yeni"_s << 0;
        // Posting the appended row gives 2 records. Cancelling it gives 1 and puts the cursor back
        // on Eski.
        QTest::newRow("insert, yes posts") << true << int(D::Yes) << true << browse << u"Yeni"_s << 2;
        QTest::newRow("insert, no cancels") << true << int(D::No) << true << browse << u"Eski"_s << 1;
        QTest::newRow("insert, cancel stays") << true << int(D::Cancel) << false << int(NkDataSetState::Insert)
                                              << u"Yeni"_s << 0;
    }

    void closeQueryOfAnEditedDataSet()
    {
        QFETCH(bool, inserting);
        QFETCH(int, answer);
        QFETCH(bool, mayClose);
        QFETCH(int, state);
        QFETCH(QString, current);
        QFETCH(int, rowsWhenBrowsing);
        TNkMemTable table;
        openWithOneRow(table);
        inserting ? table.Append() : table.Edit();
        table.FieldByName(u"ADI"_s).SetValue(u"Yeni"_s);
        m_dialogs->answer(answer);
        QCOMPARE(m_cmp->FormClose_DsKontrol(&table), mayClose);
        QCOMPARE(m_dialogs->texts(), QStringList{u"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"_s});
        // Cevap keeps the user's choice as a message id after the call, so a caller can tell Yes
        // from No although both return true.
        QCOMPARE(int(m_cmp->Cevap), answer == NkDialogService::Yes  ? NkMsg::IdYes
                                    : answer == NkDialogService::No ? NkMsg::IdNo
                                                                    : NkMsg::IdCancel);
        QCOMPARE(int(table.State()), state);
        QCOMPARE(table.FieldByName(u"ADI"_s).AsString(), current);
        if (table.State() == NkDataSetState::Browse)
            QCOMPARE(table.RecordCount(), rowsWhenBrowsing);
    }

    // With nothing to save the form may close without a question. This holds for a table not yet
    // opened, for one that is browsing and for a null dataset.
    void closeQueryOfABrowsingDataSetAsksNothing()
    {
        TNkMemTable table;
        QVERIFY(m_cmp->FormClose_DsKontrol(&table));
        openWithOneRow(table);
        QVERIFY(m_cmp->FormClose_DsKontrol(&table));
        QVERIFY(m_cmp->FormClose_DsKontrol(nullptr));
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void classLessMessagesAreBoxesOfTheComponent_data()
    {
        QTest::addColumn<bool>("withComponent");
        QTest::newRow("through the component") << true;
        QTest::newRow("no component") << false;
    }

    // The free function shows a box even when the component is set up for balloons, with a hint
    // bound and MesajTipi 0. It must also work when no component exists, with the same caption,
    // text and icon.
    void classLessMessagesAreBoxesOfTheComponent()
    {
        QFETCH(bool, withComponent);
        if (withComponent) {
            m_cmp->BalloonHint = &m_balloonHint;
            m_cmp->MesajTipi = 0;
        } else {
            // Destroys the component before the call. The later reset in cleanup then acts on an
            // empty pointer, which does nothing.
            m_cmp.reset();
        }
        nkMesajBilgi(u"Dosya bulunamadı."_s);
        QVERIFY(m_dialogs->balloons().isEmpty());
        QCOMPARE(m_dialogs->shown().size(), 1);
        const auto &shown = m_dialogs->shown().first();
        QCOMPARE(shown.caption, AppTitle + u" - Bilgi"_s);
        QCOMPARE(shown.text, u"Dosya bulunamadı."_s);
        QCOMPARE(shown.icon, Icon::Information);
        QCOMPARE(shown.buttons, int(NkDialogService::Ok));
    }

    // The flags are a sum of a button set, a default-button position and an icon. In 1 + 256 + 16,
    // the 1 gives Ok and Cancel, 256 makes the second of them the default, and 16 gives the error
    // icon.
    void windowsFlagsMapToTheService_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("expected");
        using D = NkDialogService;
        QTest::newRow("ok, no icon") << 0 << int(D::Ok) << int(D::Ok) << int(Icon::None) << int(D::Ok) << NkMsg::IdOk;
        QTest::newRow("ok cancel, 2nd") << 1 + 256 + 16 << (D::Ok | D::Cancel) << int(D::Cancel) << int(Icon::Error)
                                        << int(D::Ok) << NkMsg::IdOk;
        // 512 selects the third button, so the default among Abort, Retry and Ignore is Ignore.
        QTest::newRow("abort retry ignore, 3rd") << 2 + 512 + 48 << (D::Abort | D::Retry | D::Ignore)
                                                 << int(D::Ignore) << int(Icon::Warning) << int(D::Retry)
                                                 << NkMsg::IdRetry;
        // Without a default-button flag the first button of the set is the default, here Retry.
        QTest::newRow("retry cancel") << 5 + 64 << (D::Retry | D::Cancel) << int(D::Retry)
                                      << int(Icon::Information) << int(D::Cancel) << NkMsg::IdCancel;
        // An answer of 0 matches no button, as when the box is closed, and has to come back as
        // IdCancel.
        QTest::newRow("closed with cancel") << 3 << (D::Yes | D::No | D::Cancel) << int(D::Yes) << int(Icon::None)
                                            << 0 << NkMsg::IdCancel;
    }

    void windowsFlagsMapToTheService()
    {
        QFETCH(int, flags);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, icon);
        QFETCH(int, answer);
        QFETCH(int, expected);
        m_dialogs->answer(answer);
        QCOMPARE(nkMessageBox(u"c"_s, u"t"_s, flags), expected);
        const auto &shown = m_dialogs->shown().first();
        QCOMPARE(shown.buttons, buttons);
        QCOMPARE(shown.defaultButton, defaultButton);
        QCOMPARE(int(shown.icon), icon);
    }

    void lostConnectionIsToldAsInformation()
    {
        // Starts at a value that differs from the expected code, so a handler that never runs is
        // noticed.
        int exitCode = -1;
        // The handler only stores the code, which keeps the test process alive where the program
        // would end.
        auto previous = nkInstallExitHandler([&exitCode](int code) { exitCode = code; });
        QVERIFY(m_cmp->ConnectionLost(nullptr, u"Connection lost to database"_s));
        // Put back before the comparisons, because a failing QCOMPARE returns from the function
        // and the handler refers to the local exitCode.
        nkInstallExitHandler(previous);
        QCOMPARE(exitCode, ExitCodeConnectionLost);
        const auto &shown = m_dialogs->shown().first();
        QCOMPARE(shown.caption, AppTitle + u" - Bilgi"_s);
        // The user sees this fixed text, not the connection error passed in above.
        QCOMPARE(shown.text, u"Dikkat : Veritabanı bağlantısı koptu!.\r\nŞimdi program kapatılacaktır."_s);
        QCOMPARE(shown.icon, Icon::Information);
    }
};

MERKAN_TEST_GUILESS_MAIN(TstMessages)
#include "tst_messages.moc"
