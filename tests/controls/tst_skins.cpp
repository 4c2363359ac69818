#include "controls/NKFormHeader.h"
#include "controls/NkSkinSetting.h"
#include "controls/sSkinManagerNK.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"
#include "ui_NkSkinSetting.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Skin settings per computer and their window.
class TestSkins : public QObject
{
    Q_OBJECT

    QString settingsName() const { return u"Skin_"_s + TNkGenelCmp::GetMachine() + u".ini"_s; }

private Q_SLOTS:
    void withoutSettingsFileTheDefaultsHold_data()
    {
        QTest::addColumn<bool>("defaultActive");
        QTest::newRow("DefaultActive on") << true;
        QTest::newRow("DefaultActive off") << false;
    }
    void withoutSettingsFileTheDefaultsHold()
    {
        QFETCH(bool, defaultActive);
        TempProgramFolder folder;
        TsSkinManagerNK manager;
        manager.DefaultActive = defaultActive;
        manager.SetIniDizini(folder.path());
        QCOMPARE(manager.FileName(), folder.path() + settingsName());
        QCOMPARE(manager.Active(), defaultActive);
        QCOMPARE(manager.SkinName(), u"Topaz (internal)"_s);
        // the skin folder lies under the program folder
        QCOMPARE(manager.SkinDirectory(), folder.path() + u"Skins"_s);
    }

    void settingsFileIsRead()
    {
        TempProgramFolder folder;
        folder.writeFile(settingsName(), "[SKIN]\r\nSKINDIR=/skins\r\nNAME=Gece\r\nACTIVE=1\r\nHUE=120\r\n"
                                         "SATURATION=-30\r\nEXTENDEDBORDERS=1\r\nWINDOWANIMATION=1\r\n");
        TsSkinManagerNK manager;
        manager.SetIniDizini(folder.path());
        QCOMPARE(manager.SkinDirectory(), u"/skins"_s);
        QCOMPARE(manager.SkinName(), u"Gece"_s);
        QVERIFY(manager.Active());
        QCOMPARE(manager.HueOffset(), 120);
        QCOMPARE(manager.Saturation(), -30);
        QVERIFY(manager.ExtendedBorders());
        QVERIFY(manager.Animations());
    }

    void hueTurnsThePalette()
    {
        TempProgramFolder folder;
        TsSkinManagerNK manager;
        manager.SetIniDizini(folder.path());
        manager.SetActive(true);
        const QColor before = QApplication::palette().color(QPalette::Highlight);
        manager.SetHueOffset(180);
        const QColor after = QApplication::palette().color(QPalette::Highlight);
        QCOMPARE((before.hue() + 180) % 360, after.hue());
        manager.SetActive(false);
    }

    // With a skin on, the header takes the skin's toolbar look instead of its gradient.
    void headerFollowsTheSkin()
    {
        TempProgramFolder folder;
        TsSkinManagerNK manager;
        manager.SetIniDizini(folder.path());
        TNKFormHeader header;
        header.resize(300, 30);
        manager.SetActive(true);
        QCOMPARE(header.grab().toImage().pixelColor(150, 15).rgb(), manager.SkinPalette().color(QPalette::Button).rgb());
        manager.SetActive(false);
        QCOMPARE(TsSkinManagerNK::ActiveManager(), nullptr);
        QVERIFY(header.grab().toImage().pixelColor(150, 15).rgb() != manager.SkinPalette().color(QPalette::Button).rgb());
    }

    void skinsOfTheFolderAreListed()
    {
        TempProgramFolder folder;
        folder.writeFile(u"Skins/Gece.qss"_s, "QWidget { background: #202020; }");
        TsSkinManagerNK manager;
        manager.SetIniDizini(folder.path());
        QCOMPARE(manager.SkinNames(), (QStringList{u"Topaz (internal)"_s, u"Gece"_s}));
        manager.SetActive(true);
        manager.SetSkinName(u"Gece"_s);
        QVERIFY(qApp->styleSheet().contains(u"#202020"_s));
        manager.SetActive(false);
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    void tamamWritesAllSevenKeys()
    {
        TempProgramFolder folder;
        TsSkinManagerNK manager;
        manager.SetIniDizini(folder.path());
        TNkSkinSettingF window(manager);
        window.Form().CheckTemaKullan->setChecked(true);
        window.Form().TrackHue->setValue(40);
        window.Form().TrackSaturation->setValue(-20);
        window.Form().CheckGolge->setChecked(true);
        QTest::keyClick(&window, Qt::Key_Return);
        const QString written = QString::fromUtf8(folder.readFile(settingsName()));
        for (const QString &line : {u"ACTIVE=1"_s, u"NAME=Topaz (internal)"_s, u"HUE=40"_s, u"SATURATION=-20"_s,
                                    u"SKINDIR="_s + folder.path() + u"Skins"_s, u"WINDOWANIMATION=0"_s,
                                    u"EXTENDEDBORDERS=1"_s})
            QVERIFY2(written.contains(line), qPrintable(line));
        manager.SetActive(false);
    }

    void kapatRestoresTheStoredHue()
    {
        TempProgramFolder folder;
        folder.writeFile(settingsName(), "[SKIN]\r\nACTIVE=1\r\nHUE=10\r\n");
        TsSkinManagerNK manager;
        manager.SetIniDizini(folder.path());
        TNkSkinSettingF window(manager);
        window.Form().TrackHue->setValue(200);
        Q_EMIT window.Form().TrackHue->sliderReleased();
        QCOMPARE(manager.HueOffset(), 200);
        QCOMPARE(window.Form().LabelHue->text(), u"200"_s);
        window.Kapat();
        QCOMPARE(manager.HueOffset(), 10);
        manager.SetActive(false);
    }
};

MERKAN_TEST_MAIN(TestSkins)
#include "tst_skins.moc"
