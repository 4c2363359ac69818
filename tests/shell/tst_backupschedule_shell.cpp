#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "shell/AnaFormU.h"
#include "shell/MerkanIniKeys.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/TestMain.h"
#include "ui_AnaFormU.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Counts the schedule's backups; `fail` makes the next one raise.
struct BackupProbe
{
    BackupProbe()
    {
        previous = TAnaF::SetUnattendedBackup([this](TAnaF &form) {
            menuEnabledDuringRun = form.Form().Yedekleme1->menuAction()->isEnabled();
            ++runs;
            if (!fail.isEmpty())
                throw NkError(fail);
        });
    }
    ~BackupProbe() { TAnaF::SetUnattendedBackup(std::move(previous)); }
    int runs = 0;
    bool menuEnabledDuringRun = true;
    QString fail;
    TAnaF::UnattendedBackup previous;
};

void writeSettings(StartupFixture &f, const QByteArray &lines)
{
    f.folder.writeFile(u"Settings/Ini/merkan.ini"_s, "[NkStored]\r\nDB_TYPE=0\r\n" + lines);
}
} // namespace

class TestBackupScheduleShell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsLoadWithTheirFallbacks()
    {
        StartupFixture f;
        writeSettings(f, "YEDEKDIZIN=\r\nOTOMATIKYEDEKLEME=True\r\nYEDEKLEMETIPI=HAFTALIK\r\nSAATLIKYEDEKLEMEPRIYOT=iki\r\n"
                         "GUNLUKYEDEKLEMEPRIYOT=3\r\nSAAT1=dokuz\r\nSAAT2=0.5\r\nSAAT3=0,75\r\nMAKSIMUMYEDEKDOSYA=abc\r\n"
                         "SADECEDEGISEN=TRUE\r\nRESIMDOSYAYEDEKLE=FALSE\r\nYEDEKPROGRESSVISIBLE=TRUE\r\n");
        TAnaF form;
        form.FSAyar->RestoreValues();
        form.YedekAyarYukle();
        const NkYedekAyarlari &ayar = form.YedekAyarlari;
        QCOMPARE(ayar.YedekDizin, nkVarsayilanYedekDizini());
        QVERIFY(!ayar.OtomatikYedekleme); // only exactly "TRUE"
        QCOMPARE(ayar.YedeklemeTipi, u"GUNLUK"_s);
        QCOMPARE(ayar.SaatlikYedeklemePeriyot, 2);
        QCOMPARE(ayar.GunlukYedeklemePeriyot, 3);
        QCOMPARE(ayar.YedekSaat1, 9.0 / 24);
        QCOMPARE(ayar.YedekSaat2, 0.5);
        QCOMPARE(ayar.YedekSaat3, 0.75);
        QCOMPARE(ayar.MaksimumYedekDosya, 1000);
        QVERIFY(ayar.SadeceDegisen);
        QVERIFY(!ayar.ResimDosyaYedekle);
        QVERIFY(ayar.YedekProgressVisible);
        QVERIFY(!form.TimerYedek->isActive());
    }

    void savedSettingsUseCommaAndSwitchTheTimer()
    {
        StartupFixture f;
        TAnaF form;
        NkYedekAyarlari ayar;
        ayar.YedekDizin = u"/yedek"_s;
        ayar.OtomatikYedekleme = true;
        ayar.YedekSaat1 = 0.375;
        ayar.YedekSaat2 = 1;
        form.YedekAyarKaydet(ayar);
        QVERIFY(form.TimerYedek->isActive());
        const QString ini = QString::fromUtf8(f.folder.readFile(u"Settings/Ini/merkan.ini"_s));
        QVERIFY2(ini.contains(u"SAAT1=0,375"_s) && ini.contains(u"SAAT2=1\r\n"_s) && ini.contains(u"YEDEKDIZIN=/yedek"_s)
                     && ini.contains(u"OTOMATIKYEDEKLEME=TRUE"_s),
                 qPrintable(ini));
        form.SonYedekZamaniKaydet(QDateTime(QDate(2024, 6, 3), QTime(9, 5, 40)));
        QCOMPARE(form.SonYedekZamani(), QDateTime(QDate(2024, 6, 3), QTime(9, 5)));
        ayar.OtomatikYedekleme = false;
        form.YedekAyarKaydet(ayar);
        QVERIFY(!form.TimerYedek->isActive());
    }

    void timerTicks_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("companyDatabase");
        QTest::addColumn<bool>("menuEnabled");
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<int>("runs");
        const QByteArray yesterday = "SONYEDEKYIL=2024\r\nSONYEDEKAY=06\r\nSONYEDEKGUN=02\r\nSONYEDEKSAAT=13\r\nSONYEDEKDAKIKA=00\r\n";
        const QByteArray sameMinute = "SONYEDEKYIL=2024\r\nSONYEDEKAY=06\r\nSONYEDEKGUN=03\r\nSONYEDEKSAAT=09\r\nSONYEDEKDAKIKA=00\r\n";
        const QByteArray february30 = "SONYEDEKYIL=2024\r\nSONYEDEKAY=02\r\nSONYEDEKGUN=30\r\nSONYEDEKSAAT=09\r\nSONYEDEKDAKIKA=00\r\n";
        QTest::newRow("due") << true << true << true << yesterday << 1;
        QTest::newRow("never backed up") << true << true << true << QByteArray() << 1;
        QTest::newRow("30 February counts as never") << true << true << true << february30 << 1;
        QTest::newRow("same minute") << true << true << true << sameMinute << 0;
        QTest::newRow("automatic off") << false << true << true << yesterday << 0;
        QTest::newRow("no company database") << true << false << true << yesterday << 0;
        QTest::newRow("menu disabled") << true << true << false << yesterday << 0;
    }

    void timerTicks()
    {
        QFETCH(bool, automatic);
        QFETCH(bool, companyDatabase);
        QFETCH(bool, menuEnabled);
        QFETCH(QByteArray, last);
        QFETCH(int, runs);
        StartupFixture f;
        writeSettings(f, "OTOMATIKYEDEKLEME=" + QByteArray(automatic ? "TRUE" : "FALSE") + "\r\nSAAT1=0,375\r\n" + last);
        if (companyDatabase) {
            QDir().mkpath(f.folder.suitePath() + u"Database_FB"_s);
            QFile file(f.folder.suitePath() + u"Database_FB/SIRKET.FDB"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        BackupProbe probe;
        TAnaF form;
        form.FSAyar->RestoreValues();
        form.DBAdlariniAyarla();
        form.YedekAyarYukle();
        form.Saat = [] { return QDateTime(QDate(2024, 6, 3), QTime(9, 0, 40)); };
        form.Form().Yedekleme1->menuAction()->setEnabled(menuEnabled);
        form.TimerYedekTimer();
        QCOMPARE(probe.runs, runs);
        QVERIFY(!probe.menuEnabledDuringRun || runs == 0);
        QCOMPARE(form.Form().Yedekleme1->menuAction()->isEnabled(), menuEnabled);
        QVERIFY(form.TimerYedek->isActive());
    }

    void openFormTakesTheBackupOver()
    {
        StartupFixture f;
        writeSettings(f, "OTOMATIKYEDEKLEME=TRUE\r\n");
        QDir().mkpath(f.folder.suitePath() + u"Database_FB"_s);
        QFile file(f.folder.suitePath() + u"Database_FB/SIRKET.FDB"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        BackupProbe probe;
        TAnaF form;
        form.FSAyar->RestoreValues();
        form.DBAdlariniAyarla();
        form.YedekAyarYukle();
        int handedOver = 0;
        form.YedekFormunaDevret = [&] { return ++handedOver > 0; };
        form.TimerYedekTimer();
        QCOMPARE(handedOver, 1);
        QCOMPARE(probe.runs, 0);
    }

    void failedRunGoesToTheStatusLog()
    {
        StartupFixture f;
        writeSettings(f, "OTOMATIKYEDEKLEME=TRUE\r\n");
        QDir().mkpath(f.folder.suitePath() + u"Database_FB"_s);
        QFile file(f.folder.suitePath() + u"Database_FB/SIRKET.FDB"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        BackupProbe probe;
        probe.fail = u"arşiv yazılamadı"_s;
        TAnaF form;
        form.FSAyar->RestoreValues();
        form.DBAdlariniAyarla();
        form.YedekAyarYukle();
        form.TimerYedekTimer();
        QCOMPARE(probe.runs, 1);
        QVERIFY2(form.Form().DisplayMemo->toPlainText().contains(
                     u"Yedekleme işleminde sorunla karşılaşıldı : arşiv yazılamadı"_s),
                 qPrintable(form.Form().DisplayMemo->toPlainText()));
        QVERIFY(form.Form().Yedekleme1->menuAction()->isEnabled());
        QVERIFY(form.TimerYedek->isActive());
    }
};

MERKAN_TEST_MAIN(TestBackupScheduleShell)
#include "tst_backupschedule_shell.moc"
