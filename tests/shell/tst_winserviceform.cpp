/*
 * Tests the service settings form from the outside: a fixture puts the service flag and port into
 * a settings store and opens the form, then the tests click its widgets and compare labels,
 * enabled states and stored values. The main evidence is the list of systemctl command lines
 * recorded by the fake, compared in exact order. Opening the form may already query the service
 * state, so tests that check what a click does clear that list after open(). The fake's state has
 * to be set before open(), because the label is filled at that first look.
 */
#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/genel/NkGenelCmp.h"
#include "shell/K_WinServiceU.h"
#include "shell/MerkanIniKeys.h"
#include "tests/support/FakeSystemctl.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Scope = FakeSystemctl::Scope;

namespace {

// Both strings must match the recorded command lines character for character, because whole lists
// of calls are compared. Show is the state query, so it turns up between the commands that change
// something.
const QString Unit = u"PelmarControlPanel7.service"_s;
const QString Show = u"systemctl show --property=LoadState,ActiveState "_s + Unit;

// The form over a program folder that holds the service program (owned by
// "nobody", as a system unit needs), a settings store and the fake systemctl.
struct ServiceFormFixture
{
    explicit ServiceFormFixture(bool withProgram = true) : dialogs(ScriptedDialogs::install())
    {
        ayar.SetFileName(folder.path() + u"merkan.ini"_s);
        // Stopping here leaves the folder without MerkanSvc, which is the case where the form must
        // report a missing program.
        if (!withProgram)
            return;
        QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/MerkanSvc"), folder.filePath(u"MerkanSvc"_s));
        const passwd *nobody = getpwnam("nobody");
        // Changing the owner to another user needs root, one more reason for the skip in init().
        // The null test comes first because the ids are read through the pointer.
        if (!nobody || chown(QFile::encodeName(folder.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
            qFatal("cannot give the program folder to nobody");
    }

    // Changes the values in memory and leaves the settings file alone;
    // unchangedTamamTouchesNothing relies on this when it checks that no file exists at the end.
    void store(bool active, const QString &port)
    {
        MerkanIni::Set(ayar, MerkanIni::SERVICE_ACTIVE, active ? u"True"_s : u"False"_s);
        MerkanIni::Set(ayar, MerkanIni::SERVICE_PORT, port);
    }

    // Shown as the main form shows it; the settings files' writes are counted.
    std::unique_ptr<TK_WinServiceF> open()
    {
        auto form = std::make_unique<TK_WinServiceF>(genel, ayar);
        // The callback captures the fixture, so the fixture has to outlive the form. The tests
        // declare f before form, and locals are destroyed in reverse order.
        form->ServisAyarlariniYaz = [this] { ++settingsWritten; };
        form->show();
        return form;
    }

    TempProgramFolder folder;
    FakeSystemctl fake;
    std::shared_ptr<ScriptedDialogs> dialogs;
    TNkStorage ayar{MerkanIni::StoredValues()};
    TNkGenelCmp genel;
    int settingsWritten = 0;
};

// Object name and widget type must both match, otherwise findChild returns null; the tests use the
// result directly.
template <class T>
T *child(TK_WinServiceF &form, const char *name)
{
    return form.findChild<T *>(QLatin1StringView(name));
}

} // namespace

class TestWinServiceForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        if (geteuid() != 0)
            QSKIP("the form installs a system unit, which root writes");
    }

    void unchangedTamamTouchesNothing()
    {
        ServiceFormFixture f;
        f.store(true, u"3095"_s);
        f.fake.setState(Scope::System, u"PelmarControlPanel7"_s, u"active"_s);
        auto form = f.open();
        QCOMPARE(child<QLabel>(*form, "LabelSERVIS")->text(), u"Servis çalışıyor."_s);
        QCOMPARE(child<QPushButton>(*form, "BtnDURUMDEG")->text(), u"Servisi Durdur"_s);
        // The tag follows the state: 2 while the service runs, 1 once it is stopped, as
        // theStateButtonStopsAndStarts shows.
        QCOMPARE(form->DurumTag(), 2);
        nkSaveScreenshot(form->grab(), u"TK_WinServiceF"_s);
        f.fake.clearCalls();

        QTest::mouseClick(child<QPushButton>(*form, "NkWinButton1"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QVERIFY(f.fake.calls().isEmpty());
        QCOMPARE(f.settingsWritten, 0);
        // The file's absence shows that closing without a change does not even rewrite equal
        // values.
        QVERIFY(!QFile::exists(f.ayar.FileName()));
    }

    void tickingAnAbsentServiceInstallsAndStartsIt()
    {
        ServiceFormFixture f;
        f.store(false, u"3095"_s);
        auto form = f.open();
        QVERIFY(!child<QLineEdit>(*form, "EditPORT")->isEnabled());
        // only read: the state is shown, nothing is changed
        QCOMPARE(f.fake.calls(), QStringList{Show});
        QCOMPARE(child<QLabel>(*form, "LabelSERVIS")->text(), u"Servis yüklü değil."_s);
        f.fake.clearCalls();

        child<QCheckBox>(*form, "CheckSERVIS")->click();
        QVERIFY(child<QLineEdit>(*form, "EditPORT")->isEnabled());
        // The tick alone installs nothing, so the label stays as it was. The state button is off
        // although the service is now wanted, as there is no installed service to start or stop.
        QCOMPARE(child<QLabel>(*form, "LabelSERVIS")->text(), u"Servis yüklü değil."_s);
        QVERIFY(!child<QPushButton>(*form, "BtnDURUMDEG")->isEnabled());

        QTest::mouseClick(child<QPushButton>(*form, "NkWinButton1"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        // The order matters: systemd has to reload its unit files before it can enable a newly
        // written one, and the start comes last. The Show entries are state queries around those
        // steps, so an extra refresh in the form also changes this list.
        QCOMPARE(f.fake.calls(), (QStringList{Show, u"systemctl daemon-reload"_s, u"systemctl enable "_s + Unit, Show,
                                              u"systemctl start "_s + Unit, Show, Show}));
        // Closing hides the form but does not destroy it, as the unique_ptr still owns it, so the
        // label can be read afterwards.
        QCOMPARE(child<QLabel>(*form, "LabelSERVIS")->text(), u"Servis çalışıyor."_s);
        QVERIFY(QFile::exists(f.fake.unitFolder() + Unit));
        QCOMPARE(f.settingsWritten, 1);
        // A second store read back from the file proves that the flag reached the disk, not just
        // the memory of f.ayar.
        TNkStorage saved{MerkanIni::StoredValues()};
        saved.SetFileName(f.ayar.FileName());
        saved.RestoreValues();
        QVERIFY(MerkanIni::Flag(saved, MerkanIni::SERVICE_ACTIVE));
    }

    // The state label tells the state from the first look, whether the
    // service is wanted or not; while it is not, the state button stays off.
    void stateShownFromTheStart_data()
    {
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("program");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        // An empty state means that setState is not called, so the fake knows no such service and
        // the form reports it as not installed.
        QTest::newRow("not wanted, not installed") << false << true << QString() << u"Servis yüklü değil."_s;
        QTest::newRow("not wanted, running") << false << true << u"active"_s << u"Servis çalışıyor."_s;
        QTest::newRow("not wanted, stopped") << false << true << u"inactive"_s << u"Servis çalışmıyor."_s;
        QTest::newRow("not wanted, no program") << false << false << QString()
                                                << u"MerkanSvc.exe programı bulunamadı."_s;
        QTest::newRow("wanted, stopped") << true << true << u"inactive"_s << u"Servis çalışmıyor."_s;
    }
    void stateShownFromTheStart()
    {
        QFETCH(bool, wanted);
        QFETCH(bool, program);
        QFETCH(QString, state);
        QFETCH(QString, text);
        ServiceFormFixture f(program);
        f.store(wanted, u"3095"_s);
        if (!state.isEmpty())
            f.fake.setState(Scope::System, u"PelmarControlPanel7"_s, state);
        auto form = f.open();
        QCOMPARE(child<QLabel>(*form, "LabelSERVIS")->text(), text);
        // Comparing with wanted holds for these rows because the wanted one has an installed
        // service; a wanted but absent service leaves the button off, as
        // tickingAnAbsentServiceInstallsAndStartsIt checks.
        QCOMPARE(child<QPushButton>(*form, "BtnDURUMDEG")->isEnabled(), wanted);
        // True for the "not wanted, stopped" row alone, so one picture is taken. Delivering the
        // pending layout requests first lets the grab show the final widget positions.
        if (!wanted && program && state == u"inactive"_s) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QVERIFY(!nkSaveScreenshot(form->grab(), u"TK_WinServiceF_not_wanted"_s).isEmpty());
        }
        // nothing changed: "Tamam" only closes
        f.fake.clearCalls();
        // This also covers the row without a program: when the service is not wanted, a missing
        // program does not block closing, whereas missingProgram() finds the same button disabled
        // when it is wanted.
        QTest::mouseClick(child<QPushButton>(*form, "NkWinButton1"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QVERIFY(f.fake.calls().isEmpty());
    }

    void aPortChangeRestartsTheService()
    {
        ServiceFormFixture f;
        f.store(true, u"3095"_s);
        f.fake.setState(Scope::System, u"PelmarControlPanel7"_s, u"active"_s);
        auto form = f.open();
        f.fake.clearCalls();
        child<QLineEdit>(*form, "EditPORT")->setText(u"3100"_s);
        QTest::mouseClick(child<QPushButton>(*form, "NkWinButton1"), Qt::LeftButton);
        // Going from 3095 to 3100 leaves the unit installed: the service is stopped and started
        // again, with no daemon-reload, enable or disable in between.
        QCOMPARE(f.fake.calls(), (QStringList{u"systemctl stop "_s + Unit, Show, Show, u"systemctl start "_s + Unit,
                                              Show, Show}));
        QCOMPARE(f.fake.state(Scope::System, u"PelmarControlPanel7"_s), u"active"_s);
        // Reading f.ayar shows that the form writes into the caller's store, not into a copy of
        // its own.
        QCOMPARE(MerkanIni::Text(f.ayar, MerkanIni::SERVICE_PORT), u"3100"_s);
        QCOMPARE(f.settingsWritten, 1);
    }

    void untickingRemovesTheService()
    {
        ServiceFormFixture f;
        f.store(true, u"3095"_s);
        f.fake.setState(Scope::System, u"PelmarControlPanel7"_s, u"active"_s);
        auto form = f.open();
        f.fake.clearCalls();
        child<QCheckBox>(*form, "CheckSERVIS")->click();
        QTest::mouseClick(child<QPushButton>(*form, "NkWinButton1"), Qt::LeftButton);
        // The stop appears twice: first as a step of its own followed by state queries, then again
        // as the start of the removal, which goes on with disable and daemon-reload.
        QCOMPARE(f.fake.calls(), (QStringList{u"systemctl stop "_s + Unit, Show, Show, u"systemctl stop "_s + Unit,
                                              u"systemctl disable "_s + Unit, u"systemctl daemon-reload"_s, Show}));
        // An empty state means that the fake no longer knows the unit, unlike "inactive", which is
        // a stopped but installed service.
        QVERIFY(f.fake.state(Scope::System, u"PelmarControlPanel7"_s).isEmpty());
    }

    void theStateButtonStopsAndStarts()
    {
        ServiceFormFixture f;
        f.store(true, u"3095"_s);
        f.fake.setState(Scope::System, u"PelmarControlPanel7"_s, u"active"_s);
        auto form = f.open();
        QTest::mouseClick(child<QPushButton>(*form, "BtnDURUMDEG"), Qt::LeftButton);
        QCOMPARE(f.fake.state(Scope::System, u"PelmarControlPanel7"_s), u"inactive"_s);
        QCOMPARE(child<QLabel>(*form, "LabelSERVIS")->text(), u"Servis çalışmıyor."_s);
        QCOMPARE(form->DurumTag(), 1);
        // The same handler works in both directions, chosen by the current state: the first click
        // took the tag from 2 to 1, this call takes it back to 2.
        form->BtnDURUMDEGClick();
        QCOMPARE(f.fake.state(Scope::System, u"PelmarControlPanel7"_s), u"active"_s);
        QCOMPARE(form->DurumTag(), 2);
    }

    void missingProgram()
    {
        ServiceFormFixture f(false);
        f.store(true, u"3095"_s);
        auto form = f.open();
        QCOMPARE(child<QLabel>(*form, "LabelSERVIS")->text(), u"MerkanSvc.exe programı bulunamadı."_s);
        QVERIFY(!child<QPushButton>(*form, "NkWinButton1")->isEnabled());
        QVERIFY(!child<QPushButton>(*form, "BtnDURUMDEG")->isEnabled());
        // The missing program is noticed before any state query, so not even Show is recorded.
        QVERIFY(f.fake.calls().isEmpty());
    }

    void invalidPort_data()
    {
        // One text that is no number and one value beyond each end of the port range: 0 lies below
        // 1 and 70000 above 65535.
        QTest::addColumn<QString>("port");
        QTest::newRow("letters") << u"abc"_s;
        QTest::newRow("zero") << u"0"_s;
        QTest::newRow("beyond 65535") << u"70000"_s;
    }

    void invalidPort()
    {
        QFETCH(QString, port);
        ServiceFormFixture f;
        f.store(false, u"3095"_s);
        auto form = f.open();
        // The tick turns the stored False into a wanted service, so the port has to be checked
        // when the form is accepted.
        child<QCheckBox>(*form, "CheckSERVIS")->click();
        child<QLineEdit>(*form, "EditPORT")->setText(port);
        f.fake.clearCalls();
        // The handler is called directly, not through a mouse click, because the exception must
        // reach this macro and Qt does not support exceptions passing through its event delivery.
        QVERIFY_THROWS_EXCEPTION(NkAbort, form->NkWinButton1Click());
        QCOMPARE(f.dialogs->texts(), QStringList{u"Eksik/Geçersiz bilgi girişi : Çalışma Portu"_s});
        QVERIFY(form->isVisible());
        QVERIFY(f.fake.calls().isEmpty());
        QCOMPARE(f.settingsWritten, 0);
        // The flag is still False in memory too, so the port check comes before anything is put
        // into the store.
        QVERIFY(!MerkanIni::Flag(f.ayar, MerkanIni::SERVICE_ACTIVE));
    }
};

MERKAN_TEST_MAIN(TestWinServiceForm)
#include "tst_winserviceform.moc"
