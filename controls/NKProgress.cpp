/*
 * Draws a progress bar with its caption into an off-screen image and copies that to the widget.
 * SetPosition repaints at once when the bar is visible, while the other setters only queue an
 * update. Bar length and caption both come from CurValue, so they agree.
 */
#include "controls/NKProgress.h"

#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

TNKProgress::TNKProgress(QWidget *parent) : QWidget(parent)
{
    resize(100, 35);
}

void TNKProgress::SetPosition(double value)
{
    if (value == m_position || value < 0)
        return;
    // A value above the maximum leaves the position alone but still reaches the repaint below.
    if (value <= m_max)
        m_position = value;
    if (isVisible())
        repaint();
}

void TNKProgress::SetMax(double value)
{
    if (value != m_max) {
        m_max = value;
        update();
    }
}

void TNKProgress::SetStatement(const QString &text)
{
    if (text != m_statement) {
        m_statement = text;
        update();
    }
}

void TNKProgress::SetForeColor(const QColor &colour)
{
    m_foreColor = colour;
    update();
}

void TNKProgress::SetBackColor(const QColor &colour)
{
    m_backColor = colour;
    update();
}

double TNKProgress::CurValue() const
{
    // Position 30 of a maximum of 200 gives 30 / 2 = 15. A maximum of zero or less gives 0 and
    // avoids the division.
    return m_max > 0 ? m_position / (m_max / 100) : 0;
}

// With the statement "Kopya", a value of 2.5 reads "Kopya %2" and 3.5 reads "Kopya %4".
QString TNKProgress::Text() const
{
    // halves to even, as the percentage has always been shown
    return m_statement + u" %"_s + QString::number(qint64(std::nearbyint(CurValue())));
}

void TNKProgress::render()
{
    // A new image is made only after a resize. It is not cleared, because the frame and the two
    // fills below paint over the old contents.
    if (m_bar.size() != size())
        m_bar = QImage(size(), QImage::Format_RGB32);
    QPainter painter(&m_bar);
    QRect r = rect();
    // sunken two-pixel frame
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    painter.fillRect(r.left(), r.top(), r.width(), 1, shadow);
    painter.fillRect(r.left(), r.top(), 1, r.height(), shadow);
    painter.fillRect(r.left(), r.bottom(), r.width(), 1, highlight);
    painter.fillRect(r.right(), r.top(), 1, r.height(), highlight);
    r.adjust(1, 1, -1, -1);
    painter.fillRect(r.left(), r.top(), r.width(), 1, Qt::black);
    painter.fillRect(r.left(), r.top(), 1, r.height(), Qt::black);
    painter.fillRect(r.left(), r.bottom(), r.width(), 1, highlight);
    painter.fillRect(r.right(), r.top(), 1, r.height(), highlight);
    r.adjust(1, 1, -1, -1);

    // At the default width of 100 the two frame rings leave 96 pixels, so 25 percent fills 24 of
    // them.
    const int filled = int(std::lround(double(r.width()) / 100 * CurValue()));
    painter.fillRect(QRect(r.left() + filled, r.top(), r.width() - filled, r.height()), m_backColor);
    if (m_position > 0)
        painter.fillRect(QRect(r.left(), r.top(), filled, r.height()), m_foreColor);

    // white text on black, XOR-ed onto the bar: inverted over both parts
    QImage text(size(), QImage::Format_RGB32);
    text.fill(Qt::black);
    {
        // Lives in its own block so that it has finished with the text image before that image is
        // drawn onto the bar.
        QPainter textPainter(&text);
        textPainter.setFont(font());
        textPainter.setPen(Qt::white);
        const QFontMetrics metrics(font());
        const QString caption = Text();
        const int x = width() / 2 - metrics.horizontalAdvance(caption) / 2;
        const int y = height() / 2 - metrics.height() / 2;
        textPainter.drawText(QRect(x, y, metrics.horizontalAdvance(caption) + 1, metrics.height()), Qt::AlignLeft,
                             caption);
    }
    // XOR with white flips each colour bit and XOR with black changes nothing: over the default
    // colours the text is yellow on the blue part and black on the white part.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(0, 0, text);
}

void TNKProgress::paintEvent(QPaintEvent *)
{
    render();
    QPainter(this).drawImage(0, 0, m_bar);
}
