// The maintenance, backup and restore windows with databases in a deep
// folder: they keep their size while they run and every button stays on a
// 1280x800 screen, and the window keeps being served meanwhile.
#include "core/NkMessageBox.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/K_YedeklemeU.h"
#include "dblife/NKFBBacResU.h"
#include "tests/dblife/BackupInstallation.h"
#include "tests/support/Heartbeat.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "ui_K_YedeklemeU.h"
#include "ui_NKFBBacResU.h"

#include <QAbstractButton>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QRect Screen(0, 0, 1280, 800);

// A company's own data folder (VERIYOLU, at most 100 characters) under the
// installation, as long as it may be: the paths in it are wider than any of
// the windows.
QString deepFolder(const BackupInstallation &site)
{
    const QString name = u"Merkez_Muhasebe_Birimi_Arsivlenmis_Donem_Verileri_Klasoru_Yillik_Kayitlar"_s;
    return site.root + u'/' + name.left(std::max(12, 100 - int(site.root.size()) - 2)) + u'/';
}

// What is wrong with the window's fit on the screen: its size, or a visible
// button outside it; empty when it fits.
QString misfit(QWidget &window)
{
    window.move(0, 0);
    if (!Screen.contains(window.frameGeometry()))
        return u"window %1x%2"_s.arg(window.width()).arg(window.height());
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(&window))
            continue;
        const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
        if (!window.rect().contains(place))
            return u"button %1 at %2,%3"_s.arg(button->objectName()).arg(place.right()).arg(place.bottom());
    }
    return {};
}

// Runs the window's work while looking at it on every beat of the interface
// thread: its size never moves from the one it started with and it fits the
// screen. Pictures of the start and of the run, once the label shows a text,
// under "<name>_baslangic" and "<name>_calisirken". Returns how much wider
// than the window the widest text the label showed at a beat is (below 0:
// narrower); a line shown between two beats goes unseen.
int watchRun(QWidget &window, QLabel &label, const QString &name, const std::function<void()> &run)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 0;
    const QSize start = window.size();
    const QString startMisfit = misfit(window);
    const bool startPictured = !nkSaveScreenshot(window.grab(), name + u"_baslangic"_s).isEmpty();
    QList<QSize> sizes;
    QStringList misfits;
    int widest = 0;
    bool pictured = false;
    const Heartbeat heartbeat([&] {
        if (!window.isVisible())
            return;
        sizes << window.size();
        if (const QString wrong = misfit(window); !wrong.isEmpty())
            misfits << wrong;
        widest = std::max(widest, label.fontMetrics().horizontalAdvance(label.text()));
        if (!pictured && !label.text().isEmpty())
            pictured = !nkSaveScreenshot(window.grab(), name + u"_calisirken"_s).isEmpty();
    });
    run();
    heartbeat.report(qPrintable(name));
    [&] {
        QCOMPARE(startMisfit, QString());
        QVERIFY(startPictured && pictured);
        QVERIFY(!sizes.isEmpty());
        QVERIFY2(std::all_of(sizes.cbegin(), sizes.cend(), [&start](const QSize &size) { return size == start; }),
                 qPrintable(QDebug::toString(sizes)));
        QCOMPARE(misfits, QStringList{});
    }();
    return widest - start.width();
}

} // namespace

class TestLongPathForms : public QObject
{
    Q_OBJECT

    NkYedekAyarlari m_ayar;

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void maintenanceKeepsItsSize()
    {
        BackupInstallation site;
        const QString database =
            site.createDatabase(deepFolder(site).mid(site.root.size() + 1) + u"ABC/2024/PELMAR.FDB"_s, {u"fatura"_s});
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        dialogs->answer(NkDialogService::Yes);
        dialogs->answer(NkDialogService::Yes);
        TNKFBBacResF form(genel, site.backupContext().servis, site.dbDir + u"DBRepair.Log"_s);
        form.Form().JvCheckListBox1->SetItems({database});
        // the path alone would have widened it
        QVERIFY(watchRun(form, *form.Form().LabelDB, u"TNKFBBacResF_uzun_yol"_s, [&form] { form.NkWinButton1Click(); })
                > 0);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!form.Form().JvCheckListBox1->Checked(0));
        QCOMPARE(BackupInstallation::names(database), QStringList{u"fatura"_s});
    }

    void backupAndRestoreKeepTheirSize()
    {
        BackupInstallation site;
        site.createDatabase(u"Database_FB/SIRKET.FDB"_s, {u"sirket"_s});
        site.createDatabase(u"Database_FB/DOSYA.FDB"_s, {u"dosya"_s});
        const QString companyFolder = deepFolder(site);
        const QString pelmar =
            site.createDatabase(companyFolder.mid(site.root.size() + 1) + u"ABC/2024/PELMAR.FDB"_s, {u"fatura"_s});
        BackupFormSite formSite(site, companyFolder, {2024});
        TNkAdConnection *const sirketDB = formSite.sirketDB.get();
        TNkGenelCmp genel;
        genel.DBPassword = TestDatabase::password();
        auto dialogs = ScriptedDialogs::install();
        m_ayar = NkYedekAyarlari{};
        m_ayar.YedekDizin = site.backupDir;
        NkYedekFormBaglantilari links;
        links.Ayarlar = &m_ayar;
        links.SonYedekZamani = [] { return QDateTime(); };
        {
            TK_YedeklemeF form(genel, sirketDB, links);
            form.Tag = 2;
            // the server's lines name the database in passing
            watchRun(form, *form.Form().LabelProgress, u"TK_YedeklemeF_uzun_yol"_s, [&form] { form.NkWinButton1Click(); });
            QVERIFY(!QTest::currentTestFailed());
        }
        QCOMPARE(QDir(site.backupDir).entryList({u"*.zip"_s}, QDir::Files).size(), 1);

        TK_YedeklemeF form(genel, sirketDB, links);
        form.Tag = 3;
        form.show();
        Ui::TK_YedeklemeF &ui = form.Form();
        form.Button1Click();
        ui.ComboVeritabani->setCurrentText(u"pelmar.fdb"_s);
        form.ButtonFitreleClick();
        QCOMPARE(form.RxRestore.RecordCount(), 1);
        dialogs->clear();
        dialogs->answer(NkDialogService::Yes);
        watchRun(form, *ui.LabelGeriProgress, u"TK_YedeklemeF_GeriYukleme_uzun_yol"_s, [&form] { form.Button2Click(); });
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(dialogs->texts().first(), pelmar + u" dosyasını yedekten geri yüklemek istediğinize emin misiniz?"_s);
        QCOMPARE(BackupInstallation::names(pelmar), QStringList{u"fatura"_s});
    }
};

MERKAN_TEST_MAIN(TestLongPathForms)
#include "tst_longpathforms.moc"
