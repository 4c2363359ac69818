// The structure update from the main form warns about other programs'
// sessions on the company database, from the menu and when it runs by itself.
#include "core/NkMessageBox.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "dblife/K_DBUpdateU.h"
#include "formkit/NkAktifKullanicilar.h"
#include "organisation/NkOrganizasyonFormlari.h"
#include "shell/AnaFormU.h"
#include "shell/MerkanIniKeys.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/OwnAttachments.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/TestMain.h"
#include "controls/NkStorage.h"
#include "ui_AnaFormU.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString warning = u"Dikkat : Sisteme bağlı olan kullanıcılar var.\r\nKullanıcı bağlantılarının kesildiğine "
                        "emin olduktan\r\nsonra işleme devam ediniz."_s;

void click(QWidget *form, const QString &button)
{
    QTest::mouseClick(form->findChild<QPushButton *>(button), Qt::LeftButton);
}

// The main form over a fresh company database, its company connection open,
// the structure update allowed and the servers on free ports.
struct UpdateSite
{
    StartupFixture f;
    CompanyDatabase company;
    TD_Genel data;
    const bool open = openCompany(); // before the main form, as the program has it
    TAnaF form;

    UpdateSite()
    {
        MerkanIni::Set(*form.FSAyar, MerkanIni::PWDHAT2, u"TRUE"_s);
        form.FSAyar->SetValue(u"PORT"_s, u"0"_s);
        form.FSAyar->SetValue(u"PORT_GUNC"_s, u"0"_s);
        nkOrganizasyonFormlariniKaydet(*form.WSocketServer1, data.Sirket_DB);
    }

    bool openCompany()
    {
        company.create();
        company.configure(*data.Sirket_DB);
        data.Sirket_DB->Open();
        return true;
    }
};

// Answers the structure update's start button, then closes its form.
struct UpdateFormDriver
{
    QTimer timer;
    bool started = false;

    explicit UpdateFormDriver(bool automatic)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, automatic] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != u"TK_DBUpdateF" || started)
                return;
            started = true;
            // the menu's run starts on the button; either stays open after a stop
            QTimer::singleShot(0, modal, [modal, automatic] {
                if (!automatic)
                    click(modal, u"NkWinButton1"_s);
                static_cast<QDialog *>(modal)->reject();
            });
        });
        timer.start();
    }
};

} // namespace

class TestAnaFormDbUpdate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { NkAktifKullanicilar::Instance() = {}; }

    void warnsOfOtherPrograms_data()
    {
        QTest::addColumn<int>("others");       // sessions of other programs
        QTest::addColumn<bool>("automatic");   // the program's own run after a new installation
        QTest::addColumn<QString>("button");   // of the warning
        QTest::addColumn<int>("warnings");     // "Devam Et" lists again and warns again while users stay
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("menu, İptal") << 2 << false << u"BtnIPTAL"_s << 1 << false;
        QTest::newRow("menu, Devam Et") << 2 << false << u"BtnDEVAM"_s << 2 << true;
        QTest::newRow("automatic, İptal") << 2 << true << u"BtnIPTAL"_s << 1 << false;
        QTest::newRow("automatic, Devam Et") << 2 << true << u"BtnDEVAM"_s << 2 << true;
        QTest::newRow("menu, one other program") << 1 << false << QString() << 0 << true;
        QTest::newRow("automatic, nobody else") << 0 << true << QString() << 0 << true;
    }

    void warnsOfOtherPrograms()
    {
        QFETCH(int, others);
        QFETCH(bool, automatic);
        QFETCH(QString, button);
        QFETCH(int, warnings);
        QFETCH(bool, goesOn);
        UpdateSite site;
        StartupFixture &f = site.f;
        TD_Genel &data = site.data;
        TAnaF &form = site.form;
        std::vector<std::unique_ptr<OtherProgramAttachment>> sessions;
        for (int i = 0; i < others; ++i) {
            sessions.push_back(std::make_unique<OtherProgramAttachment>(site.company.database().path()));
            QVERIFY(sessions.back()->waitAttached());
        }
        QCOMPARE(form.BagliKullaniciSayisi(), others);
        // both questions of a run from the menu answered yes
        f.dialogs->answer(NkMsg::IdYes);
        f.dialogs->answer(NkMsg::IdYes);

        bool warningShown = false;
        QTimer driver;
        driver.setInterval(5);
        connect(&driver, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == u"TK_AktifKullanicilarF" && !warningShown) {
                warningShown = true;
                QTimer::singleShot(0, modal, [modal, button] { click(modal, button); });
            }
        });
        driver.start();
        const UpdateFormDriver update(automatic);
        form.DBUpdate1Click(automatic ? static_cast<QObject *>(&form) : form.Form().DBUpdate1);
        QCOMPARE(warningShown, warnings > 0);
        QCOMPARE(f.dialogs->texts().count(warning), warnings);
        // a run switches the servers and timers off and on again
        QCOMPARE(form.TimerGENEL->isActive(), goesOn);
        form.SunucuAktifAyarla(false);
        data.Sirket_DB->Close();
    }

    // The users' count, read while the company connection has work pending,
    // leaves no attachment of this program on the company database behind it:
    // a maintenance that follows finds the file to itself.
    void countLeavesNoAttachmentBehind()
    {
        UpdateSite site;
        StartupFixture &f = site.f;
        TD_Genel &data = site.data;
        TAnaF &form = site.form;
        data.Sirket_DB->StartTransaction();
        const OwnAttachments own({site.company.database().path()});
        const QStringList before = own.list();
        QCOMPARE(before.size(), 1); // the company connection
        f.dialogs->answer(NkMsg::IdYes);
        f.dialogs->answer(NkMsg::IdYes);

        const UpdateFormDriver update(false);
        form.DBUpdate1Click(form.Form().DBUpdate1);
        QVERIFY(update.started);
        QCOMPARE(own.leftOpen(before), QStringList());
        QCOMPARE(form.BagliKullaniciSayisi(), 0);
        QCOMPARE(own.leftOpen(before), QStringList());

        form.SunucuAktifAyarla(false);
        data.Sirket_DB->Close();
        QCOMPARE(own.list(), QStringList());
    }
};

MERKAN_TEST_MAIN(TestAnaFormDbUpdate)
#include "tst_anaform_dbupdate.moc"
