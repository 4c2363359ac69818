/*
 * Runs the offline package channel end to end on a local port: a centre carries out a scripted
 * build, and a branch logs in, asks for the package, reads its progress lines, downloads the
 * announced zip and has it deleted. scriptedWork and expectedLines are two halves of one script,
 * so a line added to one must be added to the other. The order is fixed: set paketIsi, log in,
 * request, then download, which takes name and size from branch.announced. The last two tests need
 * no connection and check package names and the clean-up at start.
 */
#include "core/cipher/NkLineCipher.h"
#include "core/files/NkZipWriter.h"
#include "gateway/TTcpSrvClient.h"
#include "offline/NkOfflinePaketAdi.h"
#include "offline/NkOfflinePaketHatti.h"
#include "offline/NkOfflineProtocol.h"
#include "tests/offline/OfflineSites.h"
#include "tests/support/FreePorts.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A package work that stands for the builder: a counted step of `rows`, one
// message, then a zip with one entry announced, or an error.
OfflineCentre::PaketIsi scriptedWork(const QString &tempFolder, int rows, const QByteArray &content = "PAKET")
{
    // Captures by value, so the work can run after scriptedWork has returned. The user name picks
    // the outcome: "li" gets the error as its sole line and leaves before a folder or zip is made,
    // other names get the whole script.
    return [=](const NkOfflinePaketIstegi &istek, std::shared_ptr<NkOfflinePaketHatti> hat) {
        if (istek.userName == u"li")
            return hat->PaketSatirGonder(u"Offline sisteminde kullanılan şirket kaydı bulunamadı."_s,
                                         NkOfflineProtocol::Hata);
        hat->PaketSatirGonder(u"Şirket bilgileri oluşturuluyor."_s, NkOfflineProtocol::Mesaj);
        hat->PaketSatirGonder(QString::number(rows), NkOfflineProtocol::IlerlemeMax);
        const qint64 step = NkOfflineProtocol::IlerlemeAdimi(rows);
        for (qint64 record = 1; record <= rows; ++record)
            if (NkOfflineProtocol::IlerlemeGonderilir(record, step))
                hat->PaketSatirGonder(QString::number(record), NkOfflineProtocol::IlerlemePoz);
        hat->PaketSatirGonder(u"OK..."_s, NkOfflineProtocol::Mesaj);
        const QString name = NkOfflinePaketAdi::Yeni(QDateTime::currentDateTime());
        const QString folder = NkOfflinePaketAdi::Klasor(tempFolder, name);
        QDir().mkpath(folder);
        QFile file(folder + u"SIRKET.FDB"_s);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        // Closed before the folder is zipped, because buffered bytes may not be in the file until
        // then and the zip could pick up a short one.
        file.close();
        const QString zip = NkOfflinePaketAdi::Zip(tempFolder, name);
        nkZipGirislerYaz(zip, nkZipKlasorGirisleri(folder));
        // Only the zip may stay in the temp folder after a build, so the source folder goes before
        // the zip is announced.
        QDir(folder).removeRecursively();
        hat->DosyaDuyur(zip, QFileInfo(zip).size());
    };
}

// The lines scriptedWork sends ahead of the download line, in sending order. Messages start with
// MSG= and no bar, progress lines with a bar; 4 rows give the first message, |PRGMAX=4 and
// MSG=OK..., with no position between.
QStringList expectedLines(int rows)
{
    QStringList lines{u"MSG=Şirket bilgileri oluşturuluyor."_s, u"|PRGMAX=%1"_s.arg(rows)};
    // The same two functions set the cadence in the work, so a changed cadence moves both sides
    // together and the comparison is about order, wording and lost lines.
    const qint64 step = NkOfflineProtocol::IlerlemeAdimi(rows);
    for (qint64 record = 1; record <= rows; ++record)
        if (NkOfflineProtocol::IlerlemeGonderilir(record, step))
            lines << u"|PRGPOS=%1"_s.arg(record);
    return lines << u"MSG=OK..."_s;
}

} // namespace

// Tests share no state: those that need a centre build their own, with its own temp folder and
// scripted work.
class TestOfflineChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot before the first test; a failure or skip raised in it keeps the
    // tests from running.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
    }

    // The whole road: log-in, request, lines in order and cadence, the
    // download by its Base64 name, DOSYASIL.
    void packageRoad_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("4 rows: no positions") << 4;
        QTest::newRow("25 rows: every second") << 25;
    }

    void packageRoad()
    {
        QFETCH(int, rows);
        OfflineCentre centre;
        centre.paketIsi = scriptedWork(centre.tempFolder(), rows);
        OfflineBranch branch(centre.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        // Logged in as "ali", known afterwards as "Ali": the name kept is the one the centre
        // answers with, not the typed one.
        QCOMPARE(branch.baglanti.Merkez().kullaniciAdi, u"Ali"_s);
        QCOMPARE(branch.baglanti.Merkez().personelBlKodu, u"1"_s);
        QTRY_COMPARE(branch.baglanti.UzakAdres(), u"127.0.0.1"_s);

        const QStringList lines = branch.requestPackage();
        // The last line carries a file name that differs on each run, so it is split off and
        // checked by its start. An empty answer fails here, as three lines or more are expected,
        // and constLast below is not reached.
        QCOMPARE(lines.mid(0, lines.size() - 1), expectedLines(rows));
        QVERIFY(lines.constLast().startsWith(u"|FILEDOWNLOAD="_s));
        const QString zip = branch.announced.fileName;
        QVERIFY(NkOfflinePaketAdi::Bizim(QFileInfo(zip).fileName()));
        QCOMPARE(branch.announced.fileSize, QFileInfo(zip).size());
        // Masks out read and write for the owner; a bit left over would mean access for the group
        // or others, or an execute right.
        QCOMPARE(QFile::permissions(zip) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());

        QTemporaryDir branchTemp;
        const QString local = branch.download(branchTemp.path());
        QVERIFY(!local.isEmpty());
        QCOMPARE(QFileInfo(local).fileName(), QFileInfo(zip).fileName());
        QCOMPARE(QFileInfo(local).size(), branch.announced.fileSize);

        branch.baglanti.DosyaSil(zip);
        // The centre deletes on its own time after DosyaSil has returned, hence the wait. With the
        // zip gone, the same announcement must download nothing.
        QTRY_VERIFY(!QFileInfo::exists(zip));
        QVERIFY(branch.download(branchTemp.path()).isEmpty());
    }

    // The download stops and refuses once more bytes came than were
    // announced; a smaller file is taken (the install logs the difference).
    void downloadBoundByAnnouncedSize_data()
    {
        // announced = share of the real size + difference
        QTest::addColumn<double>("share");
        QTest::addColumn<qint64>("difference");
        QTest::addColumn<bool>("taken");
        // With a real size of 600000 the four rows announce 600000, 599999, 300000 and 600010.
        // Only the second and third are below what arrives, so only they are refused.
        QTest::newRow("as announced") << 1.0 << qint64(0) << true;
        QTest::newRow("one byte more than announced") << 1.0 << qint64(-1) << false;
        QTest::newRow("twice the announced size") << 0.5 << qint64(0) << false;
        QTest::newRow("smaller than announced") << 1.0 << qint64(10) << true;
    }
    void downloadBoundByAnnouncedSize()
    {
        QFETCH(double, share);
        QFETCH(qint64, difference);
        QFETCH(bool, taken);
        // Random bytes hardly compress, so the zip stays larger than the 524288 bytes put in; a
        // uniform filling would shrink to a tiny transfer.
        QByteArray content(512 * 1024, Qt::Uninitialized);
        for (char &c : content)
            c = char(QRandomGenerator::global()->bounded(256));
        OfflineCentre centre;
        centre.paketIsi = scriptedWork(centre.tempFolder(), 4, content);
        OfflineBranch branch(centre.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        branch.requestPackage();
        const qint64 size = QFileInfo(branch.announced.fileName).size();
        QVERIFY(size > content.size());
        // Changes the branch's copy of the announcement alone; the zip at the centre keeps its
        // real size.
        branch.announced.fileSize = qint64(double(size) * share) + difference;
        QSignalSpy refused(&branch.baglanti, &NkOfflineBaglanti::IndirmeHatasi);
        QTemporaryDir branchTemp;
        const QString local = branch.download(branchTemp.path());
        QCOMPARE(!local.isEmpty(), taken);
        // A refused download must not leave the bytes it already took as a file in the branch's
        // folder.
        QCOMPARE(QDir(branchTemp.path()).entryList(QDir::Files).size(), taken ? 1 : 0);
        if (taken) {
            // Compared with the real size, not the announced one, since the two differ by 10 in
            // the last row.
            QCOMPARE(QFileInfo(local).size(), size);
        } else {
            QCOMPARE(refused.size(), 1);
            QCOMPARE(refused.first().first().toString(), u"Transfer edilen dosya boyutları eşit değil."_s);
        }
    }

    // A package announced with no size or a negative one is refused at once,
    // before a byte of it is asked for; the centre keeps the package.
    void downloadRefusedWithoutPositiveSize_data()
    {
        QTest::addColumn<qint64>("announcedSize");
        QTest::newRow("size 0") << qint64(0);
        QTest::newRow("size -5") << qint64(-5);
    }
    void downloadRefusedWithoutPositiveSize()
    {
        QFETCH(qint64, announcedSize);
        OfflineCentre centre;
        centre.paketIsi = scriptedWork(centre.tempFolder(), 4);
        OfflineBranch branch(centre.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        branch.requestPackage();
        const QString zip = branch.announced.fileName;
        QVERIFY(QFileInfo::exists(zip));
        branch.announced.fileSize = announcedSize;
        QSignalSpy refused(&branch.baglanti, &NkOfflineBaglanti::IndirmeHatasi);
        QSignalSpy taken(&branch.baglanti, &NkOfflineBaglanti::Indirildi);
        QTemporaryDir branchTemp;
        // no event is served between the announcement and the refusal
        branch.baglanti.Indir(branch.announced, branchTemp.path());
        // No wait here: the signal has to be emitted inside the Indir call itself.
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().first().toString(),
                 u"Merkezin bildirdiği dosya boyutu geçersiz : "_s + QString::number(announcedSize));
        QCOMPARE(QDir(branchTemp.path()).entryList(QDir::Files), QStringList());
        QVERIFY(taken.isEmpty());
        // the whole road with the same announcement ends the same way, and
        // the announced package is still there to fetch
        QVERIFY(branch.download(branchTemp.path()).isEmpty());
        // The spy counts across both tries, so 2 means one more refusal and not a repeated one.
        QCOMPARE(refused.size(), 2);
        QVERIFY(taken.isEmpty());
        QVERIFY(QFileInfo::exists(zip));
    }

    void noRightGetsOneError()
    {
        OfflineCentre centre;
        centre.paketIsi = scriptedWork(centre.tempFolder(), 4);
        OfflineBranch branch(centre.gatewayPort());
        QVERIFY(branch.logIn(u"li"_s, OfflineCentre::parola()));
        QCOMPARE(branch.requestPackage(),
                 QStringList{u"|ERROR=Offline sisteminde kullanılan şirket kaydı bulunamadı."_s});
        // The error line is sent from inside the work, so the branch can hold it while the build
        // is still ending; the count is read after that.
        QVERIFY(centre.waitForBuilds());
        QCOMPARE(centre.kayit().Sayisi(), 0);
    }

    // Only the connection the package was announced on may delete it; a name
    // of the stamp alone finds nothing; a package goes after its time.
    void refusals()
    {
        // The package's lifetime. It has to outlast the steps up to the check after the other
        // connection's attempt, and still be short enough to wait for at the end.
        OfflineCentre centre(std::chrono::milliseconds(1500));
        centre.paketIsi = scriptedWork(centre.tempFolder(), 4);
        OfflineBranch branch(centre.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        branch.requestPackage();
        const QString zip = branch.announced.fileName;
        QVERIFY(QFileInfo::exists(zip));

        // Logs in as the same user on purpose: the right to delete hangs on the connection, not on
        // the user name.
        OfflineBranch other(centre.gatewayPort());
        QVERIFY(other.logIn(u"ali"_s, OfflineCentre::parola()));
        other.baglanti.DosyaSil(zip);
        // its next request is answered after the DOSYASIL
        QVERIFY(!other.requestPackage().isEmpty());
        QVERIFY(QFileInfo::exists(zip));

        QTemporaryDir branchTemp;
        NkOfflineProtocol::PaketDosyasi stampOnly = branch.announced;
        // The first 18 characters are the stamp without its random part. An empty file of that
        // name is created next, so the refusal cannot come from a missing file.
        stampOnly.fileName = centre.tempFolder() + QFileInfo(zip).fileName().left(18) + u".zip"_s;
        QFile(stampOnly.fileName).open(QIODevice::WriteOnly);
        const NkOfflineProtocol::PaketDosyasi announced = branch.announced;
        branch.announced = stampOnly;
        QVERIFY(branch.download(branchTemp.path()).isEmpty());
        branch.announced = announced;

        // not fetched in time: deleted, nothing served
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(zip), WorkWaitMs);
        QVERIFY(branch.download(branchTemp.path()).isEmpty());
    }

    // The requesting connection gone before the end: its lines are dropped
    // and nothing of the build stays.
    void clientGoneMidBuild()
    {
        OfflineCentre centre;
        QSemaphore started;
        QSemaphore goOn;
        const OfflineCentre::PaketIsi work = scriptedWork(centre.tempFolder(), 25);
        // Holds the build between two semaphores: `started` tells that it runs, `goOn` lets it
        // continue. The build must be on another thread, or acquire would block the test that
        // releases it. The locals are held by reference, so the build has to end before the method
        // returns.
        centre.paketIsi = [&](const NkOfflinePaketIstegi &istek, std::shared_ptr<NkOfflinePaketHatti> hat) {
            started.release();
            goOn.acquire();
            work(istek, hat);
        };
        OfflineBranch branch(centre.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        branch.baglanti.PaketIste(false);
        QTRY_VERIFY(started.available() == 1);
        branch.baglanti.Kapat();
        // The build is released only once the centre has dropped the client, so its lines and its
        // announcement all come too late.
        QTRY_COMPARE(centre.gateway().ClientCount(), 0);
        goOn.release();
        QVERIFY(centre.waitForBuilds());
        QCOMPARE(centre.kayit().Sayisi(), 0);
        QCOMPARE(QDir(centre.tempFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // No centre on the port: the branch hears of it once, and stops waiting.
    void centreNotRunning()
    {
        const quint16 port = nkFreePort();
        NkOfflineBaglanti baglanti;
        QSignalSpy failed(&baglanti, &NkOfflineBaglanti::Baglanamadi);
        QSignalSpy ended(&baglanti, &NkOfflineBaglanti::Kapandi);
        baglanti.Baglan(u"127.0.0.1"_s, port, u"ali"_s, u"x"_s, u"Merkan"_s);
        QTRY_COMPARE(failed.count(), 1);
        // Read without waiting: by the time the failure is seen, the closing signal must have come
        // too, and once only.
        QCOMPARE(ended.count(), 1);
        QVERIFY(!baglanti.Bagli());
    }

    // Leftovers of a killed run go at the next start; other files stay.
    void leftoversRemovedAtStart()
    {
        QTemporaryDir temp;
        const QString name = NkOfflinePaketAdi::Yeni(QDateTime::currentDateTime());
        // Nested folders, so that a clean-up removing only empty folders would be caught.
        QDir(temp.path()).mkpath(name + u"/DEMO/2026"_s);
        for (const QString &file : {name + u".zip"_s, name + u".zip.part"_s, u"kalsin.zip"_s,
                                    name.left(18) + u".zip"_s})
            QFile(temp.filePath(file)).open(QIODevice::WriteOnly);
        NkOfflinePaketAdi::EskileriTemizle(temp.path());
        QStringList left = QDir(temp.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        // Sorted by code point, which puts the digits of the stamp before "kalsin.zip" whatever
        // order the folder listing has.
        left.sort();
        QCOMPARE(left, (QStringList{name.left(18) + u".zip"_s, u"kalsin.zip"_s}));
    }

    void namesAreStampAndRandom()
    {
        const QDateTime start(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        const QString a = NkOfflinePaketAdi::Yeni(start);
        const QString b = NkOfflinePaketAdi::Yeni(start);
        QVERIFY(a != b);
        QCOMPARE(a.left(19), u"20260304_050607089_"_s);
        // 18 for the stamp (8 digits, an underscore, 9 digits down to milliseconds), 1 underscore,
        // 32 for the random part: 51. The random part keeps two names from the same millisecond
        // apart.
        QCOMPARE(a.size(), 18 + 1 + 32);
        QVERIFY(NkOfflinePaketAdi::Bizim(a));
        QVERIFY(NkOfflinePaketAdi::Bizim(a + u".zip"_s));
        QVERIFY(!NkOfflinePaketAdi::Bizim(a.left(18) + u".zip"_s));
        QVERIFY(!NkOfflinePaketAdi::Bizim(a + u".zipx"_s));
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output is included below it.
MERKAN_TEST_GUILESS_MAIN(TestOfflineChannel)
#include "tst_offlinechannel.moc"
