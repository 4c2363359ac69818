/*
 * Exercises the picture helpers of TNkGenelCmp: telling pictures by file name, scaling them into
 * limits, turning them into JPEG and decoding them from memory, followed by checks on the
 * operating system and the machine. The pictures are drawn on the spot into temporary folders that
 * go away with the test, so no sample files are needed. Failure shows in three ways, and the tests
 * keep them apart: a false result, an NkError, or a message that ScriptedDialogs records in place
 * of a real dialog.
 */
#include "core/NkErrors.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QFile>
#include <QHostAddress>
#include <QImageReader>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The suffix of the name chooses the file format, since save() is given none. The folder must
// outlive every use of the returned path, because QTemporaryDir deletes its contents when it goes.
QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

} // namespace

// Apart from the slots fed by a _data slot, each test stands alone; the class holds no state
// between them.
class TestPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pictureFiles_data();
    void pictureFiles();
    void scaling_data();
    void scaling();
    void scalingSkipsOtherKinds();
    void scalingErrors();
    void conversionToJpeg();
    void conversionMessages();
    void pictureFromBytes();
    void systemCheck();
    void machineFacts();
};

void TestPictures::pictureFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");
    for (const QString &name : {u"a.jpg"_s, u"a.JPEG"_s, u"a.Bmp"_s, u"a.gif"_s, u"a.wmf"_s, u"x/y.PNG"_s})
        QTest::newRow(qPrintable(name)) << name << true;
    // The last suffix decides, so a.jpg.txt is no picture, and a bare "jpg" has no suffix at all.
    // Tif is not among the accepted kinds.
    for (const QString &name : {u"a.pdf"_s, u"a.tif"_s, u"jpg"_s, u"a.jpg.txt"_s})
        QTest::newRow(qPrintable(name)) << name << false;
}

void TestPictures::pictureFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, picture);
    QCOMPARE(TNkGenelCmp::FileIsPicture(name), picture);
}

void TestPictures::scaling_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("sourceSize");
    QTest::addColumn<QSize>("limits");
    QTest::addColumn<QSize>("result");
    QTest::addColumn<QByteArray>("format");
    // The smaller ratio is used for both sides, which keeps the proportions: 100/400 is 0.25 and
    // 100/200 is 0.5, so 400x200 becomes 100x50.
    QTest::newRow("wide jpeg down") << u"wide.jpg"_s << QSize(400, 200) << QSize(100, 100) << QSize(100, 50) << QByteArray("jpeg");
    // Small pictures are enlarged too: 50x50 doubles to fill the limits.
    QTest::newRow("small square up") << u"small.png"_s << QSize(50, 50) << QSize(100, 100) << QSize(100, 100) << QByteArray("png");
    // Here the height decides: 60/90 is far below 500/30, so 30x90 becomes 20x60.
    QTest::newRow("tall bitmap") << u"tall.BMP"_s << QSize(30, 90) << QSize(500, 60) << QSize(20, 60) << QByteArray("bmp");
}

void TestPictures::scaling()
{
    QFETCH(QString, source);
    QFETCH(QSize, sourceSize);
    QFETCH(QSize, limits);
    QFETCH(QSize, result);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const QString path = writePicture(dir, source, sourceSize);
    // The target takes over the suffix of the source with its letter case, so the last row writes
    // scaled.BMP.
    const QString target = dir.filePath(u"scaled."_s + QFileInfo(source).suffix());
    QImage picture;
    QVERIFY(TNkGenelCmp::SaveScaledImage(limits.width(), limits.height(), true, &picture, target, path));
    QCOMPARE(picture.size(), result);
    // The image handed back was checked above; this reads the size and format again from the file
    // on disk.
    QImageReader reader(target);
    QCOMPARE(reader.size(), result);
    QCOMPARE(reader.format(), format);
}

void TestPictures::scalingSkipsOtherKinds()
{
    QTemporaryDir dir;
    const QString gif = writePicture(dir, u"a.gif"_s, QSize(40, 20));
    const QString jpg = writePicture(dir, u"a.jpg"_s, QSize(40, 20));
    const QString target = writePicture(dir, u"kept.jpg"_s, QSize(5, 5));
    // A kind that is not scaled and a limit of zero both give a plain false, although the third
    // argument is true, the value with which scalingErrors() expects an exception. The picture
    // pointer may be null.
    QVERIFY(!TNkGenelCmp::SaveScaledImage(100, 100, true, nullptr, target, gif));
    QVERIFY(!TNkGenelCmp::SaveScaledImage(0, 100, true, nullptr, target, jpg));
    QVERIFY(QFile::exists(target)); // nothing happened
}

void TestPictures::scalingErrors()
{
    QTemporaryDir dir;
    QFile broken(dir.filePath(u"broken.jpg"_s));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing puts the text on disk before the calls below open the file by name.
    broken.close();
    // The suffix passes as a picture, so it is the content that fails here, and with the third
    // argument false the failure is only a false result.
    QVERIFY(!TNkGenelCmp::SaveScaledImage(10, 10, false, nullptr, dir.filePath(u"t.jpg"_s), broken.fileName()));
    QVERIFY_THROWS_EXCEPTION(NkError, TNkGenelCmp::SaveScaledImage(10, 10, true, nullptr, {}, broken.fileName()));
}

void TestPictures::conversionToJpeg()
{
    QTemporaryDir dir;
    const QString bmp = writePicture(dir, u"logo.bmp"_s, QSize(32, 16));
    QImage jpeg;
    QVERIFY(TNkGenelCmp::ConvertToJPG(bmp, jpeg));
    QCOMPARE(jpeg.size(), QSize(32, 16));
    const QString target = dir.filePath(u"logo.jpg"_s);
    QVERIFY(TNkGenelCmp::ConvertToJPG2(bmp, target));
    QCOMPARE(QImageReader(target).format(), QByteArray("jpeg"));
    // A missing source gives false and must not leave an empty target behind.
    QVERIFY(!TNkGenelCmp::ConvertToJPG2(dir.filePath(u"none.bmp"_s), dir.filePath(u"none.jpg"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u"none.jpg"_s)));
}

void TestPictures::conversionMessages()
{
    QTemporaryDir dir;
    const QString tif = dir.filePath(u"scan.tif"_s);
    QFile scan(tif);
    QVERIFY(scan.open(QIODevice::WriteOnly));
    scan.write("II*\0");
    scan.close();
    auto dialogs = ScriptedDialogs::install();
    QImage jpeg;
    QVERIFY(!TNkGenelCmp::ConvertToJPG(dir.filePath(u"missing.png"_s), jpeg));
    // This file exists but has a suffix outside the known kinds, so it leads to the second message
    // and not to the one for a missing file.
    QVERIFY(!TNkGenelCmp::ConvertToJPG(tif, jpeg));
    // The dialogs are taken out before the comparison, because a failing QCOMPARE returns at once.
    // The recorded texts stay readable through the local variable, in the order of the calls.
    nkInstallDialogs(nullptr);
    QCOMPARE(dialogs->texts(), (QStringList{u"Resim dosyası bulunamadı."_s, u"Tanınmayan resim formatı."_s}));
}

void TestPictures::pictureFromBytes()
{
    QImage image(7, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (const char *format : {"PNG", "JPG", "BMP", "GIF", "ICO"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, format))
            continue; // the format has no writer here
        // No format name is passed, so the kind has to be found from the bytes. The size can be
        // compared for lossy formats as well, unlike the pixels.
        QCOMPARE(TNkGenelCmp::GraphicFromStream(bytes).size(), QSize(7, 3));
    }
    QVERIFY(TNkGenelCmp::GraphicFromStream("no picture").isNull());
}

void TestPictures::systemCheck()
{
    auto dialogs = ScriptedDialogs::install();
    QVERIFY(TNkGenelCmp::ProgramOSControl(11, u"Merkan"_s));
    QVERIFY(TNkGenelCmp::ProgramOSControl(11, u"Merkan"_s, 10));
    // Both accepted calls must be silent, or the count of two further down would not belong to the
    // refusals alone.
    QVERIFY(dialogs->texts().isEmpty());
    // The same first argument, 11, passes with 10 or nothing as the third argument and is refused
    // with 0. Each of the two refusals shows one message.
    QVERIFY(!TNkGenelCmp::ProgramOSControl(11, u"Merkan"_s, 0));
    QVERIFY(!TNkGenelCmp::ProgramOSControl(9, u"Merkan"_s, 10));
    nkInstallDialogs(nullptr);
    QCOMPARE(dialogs->texts().size(), 2);
    // The sentence may end in LF or CR LF; the text after it is left open.
    QVERIFY2(dialogs->texts().front().startsWith(u"Merkan kullandığınız işletim sistemini desteklememektedir.\n"_s)
                 || dialogs->texts().front().startsWith(u"Merkan kullandığınız işletim sistemini desteklememektedir.\r\n"_s),
             qPrintable(dialogs->texts().front()));
}

void TestPictures::machineFacts()
{
    QCOMPARE(TNkGenelCmp::GetMachine(), QSysInfo::machineHostName());
    QVERIFY(TNkGenelCmp::IsOSNT());
    const QString ip = TNkGenelCmp::GetLocalIP();
    // An empty address is accepted, since a machine may have no network. An IPv6 address, or text
    // that is no address, fails.
    QVERIFY2(ip.isEmpty() || QHostAddress(ip).protocol() == QAbstractSocket::IPv4Protocol, qPrintable(ip));
}

MERKAN_TEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
