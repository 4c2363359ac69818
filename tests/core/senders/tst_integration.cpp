/*
 * Checks how the integration library is found, loaded, registered and called, using two builds of
 * a fake: a complete one and one lacking two exports. Some tests open a build directly through
 * NkIntegrationLibrary. Others copy it into a temporary program folder under the name expected for
 * a product version and let TNkPelmarGenelCmp load it. The fake echoes its arguments and remembers
 * the last registration, which lets the tests see what crossed the library boundary.
 */
#include "core/NkAppExit.h"
#include "core/NkErrors.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/senders/IntegrationLibrary.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedSettings.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTest>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {

// Puts a built fake library into the program folder under the given name.
void installLibrary(const TempProgramFolder &folder, const QString &built, const QString &name)
{
    // A failed check leaves just this helper, and the calling test goes on. QFile::copy does not
    // overwrite, so the name must still be free in the folder.
    QVERIFY(QFile::copy(built, folder.filePath(name)));
}

// Opening a path that is already loaded yields the same instance, so this reads the registration
// made by the code under test. It has to run while that code still holds the library; a fresh load
// would show an empty string.
QString registrationSeen(const QString &libraryPath)
{
    QLibrary library(libraryPath);
    const auto read = reinterpret_cast<const char16_t *(*)()>(library.resolve("FakeRegistration"));
    return read ? QString::fromUtf16(read()) : u"<no FakeRegistration>"_s;
}

// The ğ and the space in the path show that text passes through UTF-16 unchanged. "Stok kodu
// eksik|x" shows that Call hands back an error reply as it is. Register answers false for a
// refused pair, which differs from the empty optional given when the export is missing.
void checkExports(const NkIntegrationLibrary &library)
{
    QCOMPARE(library.MissingExports(), QStringList());
    QCOMPARE(library.Call(u"FaturaKaydet"_s, u"/tmp/fatura ğ.xml"_s), u"BLKODU=17|/tmp/fatura ğ.xml"_s);
    QCOMPARE(library.Call(u"StokKaydet"_s, u"x"_s), u"Stok kodu eksik|x"_s);
    QCOMPARE(library.Register(u"KT73958"_s, u"F3C8A"_s), std::optional<bool>(true));
    QCOMPARE(library.Register(u"XX00000"_s, u"F3C8A"_s), std::optional<bool>(false));
}

} // namespace

class TestIntegration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyExportIsFound();
    void missingExportIsReportedClearly();
    void versionChoosesFileAndPass_data();
    void versionChoosesFileAndPass();
    void libraryWithoutRegistrationIsUsed();
    void missingLibraryEndsTheProgram();
};

void TestIntegration::everyExportIsFound()
{
    // A reference of our own keeps the fake's counters alive across the unload.
    void *held = dlopen(FAKE_FULL, RTLD_NOW);
    QVERIFY(held);
    {
        // The inner block destroys the library object before the counter is read; by then
        // UnInstall must have run exactly once.
        NkIntegrationLibrary library(QStringLiteral(FAKE_FULL));
        checkExports(library);
    }
    const auto unInstalls = reinterpret_cast<int (*)()>(dlsym(held, "FakeUnInstalls"));
    QVERIFY(unInstalls);
    QCOMPARE(unInstalls(), 1);
    dlclose(held);
}

void TestIntegration::missingExportIsReportedClearly()
{
    NkIntegrationLibrary library(QStringLiteral(FAKE_PARTIAL));
    // The comparison is ordered: RegisterDLL has to be listed before TeklifKaydet.
    QCOMPARE(library.MissingExports(), (QStringList{u"RegisterDLL"_s, u"TeklifKaydet"_s}));
    // No value means that registration could not be tried, as opposed to being refused.
    QVERIFY(!library.Register(u"KT73958"_s, u"F3C8A"_s).has_value());
    try {
        library.Call(u"TeklifKaydet"_s, u"teklif.xml"_s);
        // Reached when Call does not throw; the test then fails here.
        QFAIL("called a missing export");
    } catch (const NkError &error) {
        QVERIFY2(error.message().contains(u"TeklifKaydet"_s), qPrintable(error.message()));
    }
    // The fake does export UnInstall, yet Call must refuse it: being present in the library is not
    // enough to be callable by name.
    QVERIFY_THROWS_EXCEPTION(NkError, library.Call(u"UnInstall"_s, {}));
}

void TestIntegration::versionChoosesFileAndPass_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("registration");
    // The row names are product versions, the first column is the stored value: 0 stands for 7 and
    // 1 for 8. Both use the same code with a different pass.
    QTest::newRow("7") << 0 << u"pelmar7ent.so"_s << u"KT73958/F3C8A"_s;
    QTest::newRow("8") << 1 << u"pelmar8ent.so"_s << u"KT73958/C07A2"_s;
}

void TestIntegration::versionChoosesFileAndPass()
{
    QFETCH(int, version);
    QFETCH(QString, file);
    QFETCH(QString, registration);
    TempProgramFolder folder;
    // The copy must be in place before WEntDllInit looks for it.
    installLibrary(folder, QStringLiteral(FAKE_FULL), file);
    TNkPelmarGenelCmp genel;
    genel.UrunSurumu = quint8(version);
    QVERIFY(genel.WEntDllInit());
    QCOMPARE(genel.WEntRegistered(), std::optional<bool>(true));
    QCOMPARE(registrationSeen(folder.filePath(file)), registration);
    QCOMPARE(genel.WEntLibrary()->Call(u"CariKaydet"_s, u"c.xml"_s), u"BLKODU=5|c.xml"_s);
}

void TestIntegration::libraryWithoutRegistrationIsUsed()
{
    TempProgramFolder folder;
    installLibrary(folder, QStringLiteral(FAKE_PARTIAL), u"pelmar7ent.so"_s);
    ScriptedSettings settings({{u"DEVCODE"_s, u"AB12345"_s}});
    TNkPelmarGenelCmp genel;
    // Loading succeeds even though RegisterDLL is missing; registration is then left without a
    // value and documents can still be sent.
    QVERIFY(genel.WEntDllInit());
    QVERIFY(!genel.WEntRegistered().has_value());
    QCOMPARE(genel.WEntLibrary()->Call(u"IrsaliyeKaydet"_s, u"i.xml"_s), u"XML_OK|i.xml"_s);
}

void TestIntegration::missingLibraryEndsTheProgram()
{
    TempProgramFolder folder;
    auto dialogs = ScriptedDialogs::install();
    int exitCode = -1;
    // The handler records the code instead of ending the test process. It refers to a local
    // variable, so the previous handler must be put back before this function returns.
    auto previous = nkInstallExitHandler([&](int code) { exitCode = code; });
    TNkPelmarGenelCmp genel;
    genel.UrunSurumu = 1;
    const bool loaded = genel.WEntDllInit();
    // Both hooks are restored before the first check, because a failing QVERIFY returns at once
    // and would leave them set for later code.
    nkInstallExitHandler(previous);
    nkInstallDialogs(nullptr);
    QVERIFY(!loaded);
    QCOMPARE(exitCode, ExitCodeIntegrationLibraryMissing);
    // The message names pelmarent.dll whatever the version, although version 1 loads
    // pelmar8ent.so.
    QCOMPARE(dialogs->texts(), QStringList{u"pelmarent.dll dosyası yüklenemedi."_s});
    QCOMPARE(dialogs->shown().front().icon, NkDialogService::Icon::Information);
}

MERKAN_TEST_GUILESS_MAIN(TestIntegration)
#include "tst_integration.moc"
