/*
 * Drives the crop dialog with simulated mouse events and inspects the file it returns. Execute()
 * gives back the path to use: the source itself when the type is not handled or the user cancels,
 * otherwise a new file under the temporary folder. Each dialog test writes a picture, passes run()
 * a function that works the open window, and checks results after Execute() has returned. Values
 * needed afterwards are copied out of the window while it is open.
 */
#include "controls/K_ImageCropFormU.h"
#include "controls/NkImageCrop.h"
#include "controls/WorkFlowShape.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Delivers one mouse event synchronously. The button that changed is given as the left one, while
// `buttons` tells which are held after the event, hence none on release.
void send(QWidget *widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Presses the frame at a point of its own and lets go at a point of the picture control.
void drag(TWorkFlowShape *frame, QPoint press, QPoint to)
{
    send(frame, QEvent::MouseButtonPress, press, Qt::LeftButton);
    // The target is converted from the parent's coordinates separately for the move and the
    // release, because the move may already have shifted or resized the frame and a point reused
    // from before would land elsewhere.
    send(frame, QEvent::MouseMove, frame->mapFromParent(to), Qt::LeftButton);
    send(frame, QEvent::MouseButtonRelease, frame->mapFromParent(to), Qt::NoButton);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The crop dialog and its selection frame, driven offscreen.
class TestImageCrop : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // 200 x 100, red on the left half and blue on the right.
    QString picture(const QString &name) const
    {
        // The file extension in `name` decides the format that save() writes.
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The painter is a temporary that ends with this statement, so painting is finished before
        // the image is saved.
        QPainter(&image).fillRect(100, 0, 100, 100, Qt::blue);
        const QString path = m_dir.filePath(name);
        image.save(path);
        return path;
    }

    // Runs the crop over the file with `drive` called on the open dialog.
    QString run(TNkImageCrop &crop, const QString &file, std::function<void(TK_ImageCropFormF &)> drive)
    {
        // The folder need not exist beforehand; nothing here creates it.
        crop.TempFolder = m_dir.filePath(u"TEMP/ADMIN"_s);
        crop.OnShowWindow = [drive](TK_ImageCropFormF &window) {
            // Queued, so that `drive` runs from the event loop once the window is up and not
            // inside the callback that announces it. Each drive ends by clicking BtnTamam or
            // BtnIptal, which lets Execute() come back with a path.
            QMetaObject::invokeMethod(&window, [&window, drive] { drive(window); }, Qt::QueuedConnection);
        };
        return crop.Execute(file);
    }

private Q_SLOTS:
    void otherFilesPassWithoutTheDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("pdf") << u"belge.pdf"_s;
        QTest::newRow("gif") << u"resim.gif"_s;
        QTest::newRow("no extension") << u"dosya"_s;
    }
    void otherFilesPassWithoutTheDialog()
    {
        QFETCH(QString, name);
        TNkImageCrop crop;
        bool shown = false;
        crop.OnShowWindow = [&shown](TK_ImageCropFormF &) { shown = true; };
        // The files are not created, so the path has to come back unchanged on the strength of its
        // extension alone.
        QCOMPARE(crop.Execute(m_dir.filePath(name)), m_dir.filePath(name));
        QVERIFY(!shown);
    }

    void confirmingTheWholePictureCopiesIt()
    {
        // The upper-case extension must be recognised too, and kept in the result's name.
        const QString source = picture(u"logo.JPG"_s);
        TNkImageCrop crop;
        QSize dialogSize;
        const QString result = run(crop, source, [&dialogSize](TK_ImageCropFormF &window) {
            dialogSize = window.size();
            QCOMPARE(window.windowTitle(), u"Resmi Seçiniz"_s);
            QCOMPARE(window.ScaleFactor(), 1.0);
            QCOMPARE(window.Frame()->geometry(), QRect(0, 0, 200, 100));
            QTest::mouseClick(window.Button(u"BtnTamam"_s), Qt::LeftButton);
        });
        // The expected width is built on 250, not on the picture's 200.
        QCOMPARE(dialogSize, QSize(250 + 25, 100 + 75));
        QVERIFY(result != source);
        QVERIFY(result.startsWith(crop.TempFolder + u"/crop_"_s));
        QVERIFY(result.endsWith(u"/logo.JPG"_s));
        // Byte for byte the same: an uncropped picture is copied rather than encoded again, which
        // would cost a JPEG quality.
        QCOMPARE(readAll(result), readAll(source));
        // The folder made for the result must not be readable by group or others.
        QCOMPARE(QFileInfo(QFileInfo(result).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
    }

    void cancelGivesTheSource()
    {
        const QString source = picture(u"logo.png"_s);
        TNkImageCrop crop;
        QCOMPARE(run(crop, source, [](TK_ImageCropFormF &window) {
                     QTest::mouseClick(window.Button(u"BtnIptal"_s), Qt::LeftButton);
                 }),
                 source);
    }

    // The frame grows against the left edge instead of moving past it, keeps
    // 32 pixels at least, and the part it covers is saved in the source's format.
    void framedPartIsSavedAsTheSource()
    {
        const QString source = picture(u"logo.bmp"_s);
        TNkImageCrop crop;
        QList<QRect> frames;
        QSize shownSelection;
        const QString result = run(crop, source, [&](TK_ImageCropFormF &window) {
            TWorkFlowShape *frame = window.Frame();
            // Edges are flags, so a corner is two of them combined, and 0 inside the frame means
            // that a drag moves it.
            QCOMPARE(frame->HandleAt(QPoint(194, 50)), int(TWorkFlowShape::Right));
            QCOMPARE(frame->HandleAt(QPoint(3, 3)), int(TWorkFlowShape::Left | TWorkFlowShape::Top));
            QCOMPARE(frame->HandleAt(QPoint(100, 50)), 0);
            // The distance between press and edge is kept: 194 is 6 short of 200, so letting go at
            // 150 puts the right edge at 156.
            drag(frame, QPoint(194, 50), QPoint(150, 50)); // right edge in
            frames << frame->geometry();
            drag(frame, QPoint(78, 50), QPoint(98, 50)); // moved right
            frames << frame->geometry();
            // Thirty pixels too far to the left. The left edge stops at 0 while the right one
            // stays at 176, so the width grows from 156 to 176.
            drag(frame, QPoint(78, 50), QPoint(48, 50)); // moved against the left edge
            frames << frame->geometry();
            // The left edge would land at 164, but the right edge at 176 and the minimum of 32
            // hold it at 144. The next drag does the same to the height.
            drag(frame, QPoint(6, 50), QPoint(170, 50)); // left edge past the right one
            frames << frame->geometry();
            drag(frame, QPoint(16, 94), QPoint(20, 10)); // bottom edge up past the top
            frames << frame->geometry();
            // Pressed 6 pixels inside both edges, so they land at 196 and 66, which makes 52 x 66
            // from the corner at 144, 0.
            drag(frame, QPoint(26, 26), QPoint(190, 60)); // bottom-right corner out again
            frames << frame->geometry();
            drag(frame, QPoint(10, 10), QPoint(164, 20)); // top-left corner in
            frames << frame->geometry();
            QVERIFY(!nkSaveScreenshot(window.grab(), u"image_crop"_s).isEmpty());
            // A double click puts the framed part into the picture control, which is how its size
            // of 42 x 56 is read on the next line.
            QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(16, 16));
            shownSelection = window.Image1()->pixmap().size();
            QTest::mouseClick(window.Button(u"BtnTamam"_s), Qt::LeftButton);
        });
        QCOMPARE(frames, (QList<QRect>{QRect(0, 0, 156, 100), QRect(20, 0, 156, 100), QRect(0, 0, 176, 100),
                                       QRect(144, 0, 32, 100), QRect(144, 0, 32, 32),
                                       QRect(144, 0, 52, 66), QRect(154, 10, 42, 56)}));
        QCOMPARE(shownSelection, QSize(42, 56));
        QImageReader reader(result);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage saved = reader.read();
        QCOMPARE(saved.size(), QSize(42, 56));
        // The frame starts at x = 154, in the blue right half; a cut taken from the picture's
        // origin would be red here.
        QCOMPARE(saved.pixelColor(0, 0), QColor(Qt::blue));
    }

    // A picture larger than the screen fills a maximised dialog, shrunk to
    // its panel; the cut-out is taken at the source's resolution.
    void largePictureIsShrunkAndCutAtFullSize()
    {
        QImage image(2000, 1000, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString source = m_dir.filePath(u"buyuk.jpeg"_s);
        QVERIFY(image.save(source));
        TNkImageCrop crop;
        double factor = 0;
        QSize displayed;
        QRect frameRect;
        const QString result = run(crop, source, [&](TK_ImageCropFormF &window) {
            QVERIFY(window.isMaximized());
            factor = window.ScaleFactor();
            displayed = window.DisplayedSize();
            TWorkFlowShape *frame = window.Frame();
            QCOMPARE(frame->geometry(), QRect(QPoint(0, 0), displayed));
            QCOMPARE(window.Image1()->pixmap().size(), displayed);
            // Pulls the right edge to 6 pixels past the middle. At a factor of 0.4, for instance,
            // the picture would show 800 wide, the frame would end at 406, and the saved part
            // would be 406 / 0.4 = 1015 pixels wide.
            drag(frame, QPoint(frame->width() - 6, frame->height() / 2), QPoint(displayed.width() / 2, 10));
            frameRect = frame->geometry();
            QTest::mouseClick(window.Button(u"BtnTamam"_s), Qt::LeftButton);
        });
        QVERIFY(factor > 0 && factor < 1);
        // Both directions round to the nearest integer, halves to even, so the test has to use the
        // same rounding to match to the pixel.
        QCOMPARE(displayed, QSize(int(std::nearbyint(2000 * factor)), int(std::nearbyint(1000 * factor))));
        QImageReader reader(result);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(int(std::nearbyint(frameRect.width() / factor)),
                                      int(std::nearbyint(frameRect.height() / factor))));
    }
};

MERKAN_TEST_MAIN(TestImageCrop)
#include "tst_imagecrop.moc"
