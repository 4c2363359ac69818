/*
 * Checks the state that TNkGenelCmp and TNkPelmarGenelCmp hold and pass on: defaults, rights,
 * copying, captions and the version hook. The slots build their own components, but some of what
 * these touch outlives them: the translation switches, the remembered first component and the
 * installed settings source. Tests therefore set such a value before they check it, or put it back
 * afterwards.
 */
#include "core/NkSettings.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlTranslate.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "tests/support/TestMain.h"

#include <QStringList>

#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Answers one setting name with a fixed text and any other with a null string, so a test can tell
// when DevPass takes its value from the settings.
class FixedSettings : public NkSettingsSource
{
public:
    QString read(const QString &name) const override
    {
        return name == u"DEVPASS_V7" ? u"ABCDE"_s : QString();
    }
};

} // namespace

class TestGenelCmp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createdWithDefaults();
    void firstComponentIsRemembered();
    void rightCheck_data();
    void rightCheck();
    void unicodeAndSequenceSwitches();
    void assignFromPlainComponent();
    void assignBetweenSuiteComponents();
    void developerPassFromSettings();
    void largeNavigatorCaptions();
    void versionCheckGoesThroughTheHook();
};

void TestGenelCmp::createdWithDefaults()
{
    TNkPelmarGenelCmp component;
    QCOMPARE(component.DatabaseType, dbtFirebird);
    QVERIFY(component.SoruSor);
    QVERIFY(component.IcerirFiltreIzin);
    QVERIFY(component.PersonelYetkiList.isEmpty());
    QVERIFY(!component.Baglanti);
}

void TestGenelCmp::firstComponentIsRemembered()
{
    // Made on the heap so it can be destroyed while second is still alive.
    auto *first = new TNkGenelCmp;
    TNkGenelCmp second;
    QCOMPARE(TNkGenelCmp::First(), first);
    QCOMPARE(NkGenelCmp(), first);
    delete first;
    // The place is emptied, not handed on to second, although that component still exists.
    QCOMPARE(TNkGenelCmp::First(), nullptr);
}

void TestGenelCmp::rightCheck_data()
{
    QTest::addColumn<bool>("yetkili");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("adminOption");
    QTest::addColumn<bool>("granted");
    // For an administrator the adminOption argument decides: with the same empty list, true grants
    // and false refuses.
    QTest::newRow("administrator with option") << true << QStringList() << u"X1"_s << true << true;
    QTest::newRow("administrator without option") << true << QStringList() << u"X1"_s << false << false;
    // The match ignores case, so the listed x1 grants X1.
    QTest::newRow("listed code") << false << QStringList{u"A10"_s, u"x1"_s} << u"X1"_s << true << true;
    // X10 begins with X1 but must not grant it; an entry has to match as a whole.
    QTest::newRow("whole line only") << false << QStringList{u"X10"_s} << u"X1"_s << false << false;
    QTest::newRow("not listed") << false << QStringList{u"A10"_s} << u"B"_s << false << false;
}

void TestGenelCmp::rightCheck()
{
    QFETCH(bool, yetkili);
    QFETCH(QStringList, rights);
    QFETCH(QString, code);
    QFETCH(bool, adminOption);
    QFETCH(bool, granted);
    TNkPelmarGenelCmp component;
    component.Yetkili = yetkili;
    component.PersonelYetkiList = rights;
    QCOMPARE(component.YetkiKontrol(code, adminOption), granted);
}

void TestGenelCmp::unicodeAndSequenceSwitches()
{
    TNkPelmarGenelCmp component;
    component.SetDBIsUnicode(true);
    QVERIFY(TranslateUnicode);
    component.SetDBIsUnicode(false);
    QVERIFY(!TranslateUnicode);
    const QString version = u"7.0.1"_s;
    // The second argument switches sequences on with 1 and off with 0. The component keeps the
    // address of the text, so the string must stay alive for as long as SurumMetni is read.
    component.SetComponentWL(&version, 1);
    QVERIFY(TranslateUseSequences);
    QCOMPARE(component.SurumMetni, &version);
    component.SetComponentWL(&version, 0);
    QVERIFY(!TranslateUseSequences);
}

void TestGenelCmp::assignFromPlainComponent()
{
    TNkGenelCmp source;
    source.DatabaseType = dbtSQLServer;
    source.DBUserName = u"sa"_s;
    source.DBServer = u"srv\\inst"_s;
    source.SetDBIsUnicode(true);
    // Undoes what the source's own setter did to the switch, so that a change made by Assign would
    // show.
    TranslateUnicode = false;
    source.ScriptHataMetni = u"old error"_s;

    TNkPelmarGenelCmp target;
    // Set beforehand to show that copying from a plain component leaves this value alone.
    target.UrunSurumu = 1;
    target.Assign(source);
    QCOMPARE(target.DatabaseType, dbtSQLServer);
    QCOMPARE(target.DBUserName, u"sa"_s);
    QCOMPARE(target.DBServer, u"srv\\inst"_s);
    QVERIFY(target.DBIsUnicode());
    QVERIFY(!TranslateUnicode); // the stored value only
    QCOMPARE(target.UrunSurumu, quint8(1));
    QVERIFY(target.ScriptHataMetni.isEmpty());
}

void TestGenelCmp::assignBetweenSuiteComponents()
{
    TNkPelmarGenelCmp source;
    source.UrunSurumu = 1;
    source.SqlServerInstance = u"INST"_s;
    source.SetDBIsUnicode(true);
    source.PersonelYetkiList = QStringList{u"A"_s};
    TranslateUnicode = false;

    TNkPelmarGenelCmp target;
    target.Assign(source);
    QCOMPARE(target.UrunSurumu, quint8(1));
    QCOMPARE(target.SqlServerInstance, u"INST"_s);
    QVERIFY(TranslateUnicode); // through the property here
    // The rights list stays behind even between two components of the same type.
    QVERIFY(target.PersonelYetkiList.isEmpty());
    // Puts the switch back, since it would otherwise stay on for the tests that follow.
    TranslateUnicode = false;
}

void TestGenelCmp::developerPassFromSettings()
{
    TNkPelmarGenelCmp component;
    QCOMPARE(component.DevPass(), u"F3C8A"_s);
    component.UrunSurumu = 1;
    QCOMPARE(component.DevPass(), u"C07A2"_s);
    // The previous source is kept so it can be installed again; the replacement would otherwise go
    // on answering later tests.
    const auto previous = nkInstallSettingsSource(std::make_shared<FixedSettings>());
    component.UrunSurumu = 0;
    QCOMPARE(component.DevPass(), u"ABCDE"_s);
    nkInstallSettingsSource(previous);
}

void TestGenelCmp::largeNavigatorCaptions()
{
    QWidget navigator;
    QList<QPushButton *> buttons;
    // Ten captions are expected at indexes 0 to 9, so the eleventh button shows that an extra one
    // stays blank. The navigator owns the buttons as their parent.
    for (int i = 0; i < 11; ++i)
        buttons << new QPushButton(&navigator);
    TNkGenelCmp component;
    component.SetComponents(nullptr, nullptr, nullptr, &navigator, nullptr, nullptr, nullptr, false, nullptr, nullptr);
    QCOMPARE(buttons[0]->text(), u"İlk Kayıt"_s);
    QCOMPARE(buttons[7]->text(), u"Kaydet"_s);
    QCOMPARE(buttons[9]->text(), u"Yenile"_s);
    QVERIFY(buttons[10]->text().isEmpty());
    QCOMPARE(component.DBNavigator32, &navigator);
}

void TestGenelCmp::versionCheckGoesThroughTheHook()
{
    TNkGenelCmp component;
    // With no hook set the answer is false and nothing is called.
    QVERIFY(!component.WebdeSurumKontrol(u"POK9"_s, u"Defter"_s, u"7.1.2"_s));

    QStringList calls;
    bool stop = true;
    // Both variables are captured by reference, so changing stop later changes the next answer
    // without setting the hook again.
    component.SurumKontrolu = [&](const QString &kod, const QString &ad, const QString &surum) {
        calls << kod + u'|' + ad + u'|' + surum;
        return stop;
    };
    QVERIFY(component.WebdeSurumKontrol(u"POK9"_s, u"Defter"_s, u"7.1.2"_s));
    stop = false;
    QVERIFY(!component.WebdeSurumKontrol(u"POK3"_s, u"Bordro"_s, u"6.0"_s));
    // Two entries, in call order: the call made before the hook was set has left no trace.
    QCOMPARE(calls, QStringList({u"POK9|Defter|7.1.2"_s, u"POK3|Bordro|6.0"_s}));
}

MERKAN_TEST_MAIN(TestGenelCmp)
#include "tst_genelcmp.moc"
