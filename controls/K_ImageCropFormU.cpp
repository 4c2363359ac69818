/*
 * Lets the user frame a part of a picture and saves that part. The constructor loads the picture
 * at full resolution and sizes the window; the first show scales a copy to the panel and sets the
 * factor between shown and source pixels. Dividing the frame's geometry by that factor gives the
 * source area, which both the preview and the saving use. The dialog is accepted only after saving
 * has succeeded.
 */
#include "controls/K_ImageCropFormU.h"

#include "controls/WorkFlowShape.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/NkTranslation.h"
#include "core/files/Pictures.h"
#include "ui_K_ImageCropFormU.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QScreen>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Pixel values are taken to the nearest whole number, halves to the even one.
int pixels(double value)
{
    return int(std::nearbyint(value));
}

// The part of the source picture under the frame of the shown one.
QRect selectionOf(const QRect &frame, double factor)
{
    // With a factor of 0.5 a frame at 10, 20 of size 100 x 50 selects 20, 40 of size 200 x 100.
    return {pixels(frame.x() / factor), pixels(frame.y() / factor), pixels(frame.width() / factor),
            pixels(frame.height() / factor)};
}

} // namespace

TK_ImageCropFormF::TK_ImageCropFormF(const QString &sourceFile, const QString &targetFile, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TK_ImageCropFormF>()), m_source(sourceFile), m_target(targetFile)
{
    ui->setupUi(this);
    setWindowTitle(nkTranslate(u"Resmi Seçiniz"_s));
    QImageReader reader(sourceFile);
    m_picture = reader.read().convertToFormat(QImage::Format_ARGB32);
    // Converting a null image gives a null image, so this one test catches a failed read as well
    // as a failed conversion.
    if (m_picture.isNull())
        throw NkError(nkTranslate(u"Resim yüklenemedi : "_s) + sourceFile + u" ("_s + reader.errorString() + u')');
    m_frame = new TWorkFlowShape(ui->Image1);
    connect(m_frame, &TWorkFlowShape::doubleClicked, this, &TK_ImageCropFormF::ShowSelection);
    connect(ui->BtnTamam, &TsBitBtnNK::OnClick, this, &TK_ImageCropFormF::BtnTamamClick);
    connect(ui->BtnIptal, &TsBitBtnNK::OnClick, this, &QDialog::reject);
    placeOnScreen();
}

TK_ImageCropFormF::~TK_ImageCropFormF() = default;

QLabel *TK_ImageCropFormF::Image1() const
{
    return ui->Image1;
}

QWidget *TK_ImageCropFormF::Button(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void TK_ImageCropFormF::placeOnScreen()
{
    const QRect screen = (parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())->geometry();
    // A picture larger than the screen in either direction gets a maximised window, and fitPicture
    // shrinks it later.
    if (m_picture.width() > screen.width() || m_picture.height() > screen.height()) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    // The minimums keep room for the controls around small pictures: 100 x 50 gives a window of
    // 275 x 165, 800 x 600 one of 825 x 675.
    resize(std::max(m_picture.width(), 250) + 25, std::max(m_picture.height(), 90) + 75);
    move(screen.center() - rect().center());
}

void TK_ImageCropFormF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The panel has its real size only once the layout is active, so fitting waits for the first
    // show. Later shows skip it, which keeps the user's frame.
    if (!m_fitted) {
        layout()->activate();
        fitPicture();
        m_fitted = true;
    }
}

void TK_ImageCropFormF::fitPicture()
{
    const double w = m_picture.width();
    const double h = m_picture.height();
    // For a picture of 2000 x 1000 in a panel of 500 x 400 the ratios are 0.25 and 0.4. The
    // smaller one wins, so the picture is shown at 500 x 250, 75 pixels below the panel's top.
    const QSize panel = ui->PanelResim->size();
    // shrunk to the panel, never enlarged
    m_factor = std::min(std::min(double(panel.width()), w) / w, std::min(double(panel.height()), h) / h);
    m_displayed = QSize(pixels(w * m_factor), pixels(h * m_factor));
    QImage shown;
    if (!nkSaveScaledImage(m_displayed.width(), m_displayed.height(), false, &shown, {}, m_source))
        shown = m_picture;
    ui->Image1->setPixmap(QPixmap::fromImage(shown));
    ui->Image1->setGeometry(QRect(QPoint((panel.width() - m_displayed.width()) / 2,
                                         (panel.height() - m_displayed.height()) / 2),
                                  m_displayed));
    // The frame starts over the whole shown picture; saveSelection recognises this untouched state
    // by the same rectangle.
    m_frame->setGeometry(QRect(QPoint(0, 0), m_displayed));
    m_frame->show();
}

void TK_ImageCropFormF::ShowSelection()
{
    // Only the shown pixmap changes. Frame and factor stay, so saving afterwards still cuts the
    // same area out of m_picture.
    ui->Image1->setPixmap(QPixmap::fromImage(m_picture.copy(selectionOf(m_frame->geometry(), m_factor))));
}

void TK_ImageCropFormF::saveSelection()
{
    // QFile::copy does not overwrite an existing file, so the old target has to go first.
    QFile::remove(m_target);
    if (m_frame->geometry() == QRect(QPoint(0, 0), m_displayed)) {
        if (!QFile::copy(m_source, m_target))
            throw NkError(nkTranslate(u"Dosya kopyalanamadı : "_s) + m_target);
        return;
    }
    const QImage part = m_picture.copy(selectionOf(m_frame->geometry(), m_factor));
    const QString suffix = QFileInfo(m_source).suffix().toLower();
    QImageWriter writer(m_target);
    if (suffix == u"jpg"_s || suffix == u"jpeg"_s) {
        writer.setFormat("jpeg");
        writer.setQuality(100);
        writer.setProgressiveScanWrite(true);
    } else {
        // The format is set from the source's suffix; otherwise the writer would go by the
        // target's name.
        writer.setFormat(suffix.toLatin1());
    }
    // Only PNG keeps its alpha channel; other formats are written without transparency.
    const QImage written = suffix == u"png"_s ? part : part.convertToFormat(QImage::Format_RGB32);
    if (!writer.write(written))
        throw NkError(nkTranslate(u"Resim kaydedilemedi : "_s) + m_target + u" ("_s + writer.errorString() + u')');
}

void TK_ImageCropFormF::BtnTamamClick()
{
    if (nkGuard([&] { saveSelection(); }))
        accept();
}
