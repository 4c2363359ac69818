#include "tests/offline/OfflineSendSites.h"

#include "core/NkErrors.h"
#include "core/files/DatabaseLayout.h"
#include "dblife/ZipArchive.h"
#include "offline/NkOfflineGonderimIsi.h"
#include "offline/NkOfflineProtocol.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
NkLayoutSettings branchLayout()
{
    NkLayoutSettings layout;
    layout.databaseType = dbtFirebird;
    layout.offline = true;
    return layout;
}
} // namespace

OfflineSendSites::OfflineSendSites() : m_package(std::make_unique<OfflinePackageSites>())
{
    OfflinePackageSites &sites = *m_package;
    sites.centre().paketIsi = [ayarlar = sites.ayarlar()](const NkOfflinePaketIstegi &istek,
                                                           std::shared_ptr<NkOfflinePaketHatti> hat) {
        NkOfflinePaketHazirlayici(ayarlar, istek, NkOfflinePaketHazirlayici::Cikis::Hat(hat)).Calistir();
    };
    OfflineBranch branch(sites.centre());
    if (!branch.logIn(u"ali"_s, OfflineCentre::parola()))
        throw NkError(u"ali cannot log in to the test centre"_s);
    const QStringList lines = branch.requestPackage();
    if (lines.isEmpty() || !lines.constLast().startsWith(u"|FILEDOWNLOAD="_s))
        throw NkError(u"No package: "_s + lines.join(u'\n'));
    sites.centre().waitForBuilds();

    // the branch's own folder, reached by the database server
    m_branchFolder = NkDatabaseLayout(branchLayout()).VeritabaniDizini();
    openFolderToServer(m_branchFolder + u"DEMO/2026"_s, NkDatabaseLayout::SuiteDizini());
    NkZipOkuyucu zip(branch.announced.fileName);
    for (const QString &entry : zip.Girisler()) {
        const QString target = m_branchFolder + entry;
        zip.Cikar(entry, target, 0666);
        QFile::setPermissions(target, QFileDevice::Permissions(0x6666));
    }
    // the centre's company database where the reply's folder says it is
    const QString centreFolder = sites.paths().serverFolder + u'/';
    QFile::link(sites.paths().companyDatabase, centreFolder + u"SIRKET.FDB"_s);

    m_ayarlar.layout = branchLayout();
    TNkAdConnection probe;
    TestDatabase::configure(probe, {});
    m_ayarlar.kaynakParams = probe.Params();
    m_ayarlar.merkez = branch.baglanti.Merkez();
    m_ayarlar.merkez.dbPath = centreFolder;
    m_ayarlar.sunucu = TestDatabase::host();
    m_ayarlar.kullanici = u"ali"_s;
    m_ayarlar.dbUserName = TestDatabase::user();
    m_ayarlar.ipAdresi = branch.baglanti.UzakAdres();
    m_ayarlar.offlineLog = true;
    m_ayarlar.logKlasoru = m_logs.path() + u"/Offline_Log"_s;
    branch.baglanti.DosyaSil(branch.announced.fileName);
}

OfflineSendSites::~OfflineSendSites()
{
    QFile::remove(m_package->paths().serverFolder + u"/SIRKET.FDB"_s);
    QDir(m_branchFolder).removeRecursively();
}

QString OfflineSendSites::branchErp() const
{
    return m_branchFolder + u"DEMO/2026/PELMAR.FDB"_s;
}

QString OfflineSendSites::branchCompany() const
{
    return m_branchFolder + u"SIRKET.FDB"_s;
}

QStringList OfflineSendSites::send(QString *hata)
{
    NkOfflineGonderimIsi run(m_ayarlar);
    QStringList lines;
    QObject::connect(&run, &NkOfflineGonderimIsi::LogSatiri, &run, [&lines](const QString &line) { lines << line; });
    QSignalSpy ended(&run, &NkOfflineGonderimIsi::Bitti);
    run.Baslat();
    if (!ended.wait(120'000))
        throw NkError(u"The send run did not end"_s);
    if (hata)
        *hata = ended.constFirst().constFirst().toString();
    return lines;
}
