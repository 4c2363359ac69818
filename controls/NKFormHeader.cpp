/*
 * Paints a form's title band: background first, then the icon, then the title. The setters only
 * store values and ask for a repaint, and paintEvent reads them all afresh. With an active skin
 * the background comes from its palette and the two gradient colours go unused. An attached menu
 * item can supply both title and icon, and its icon is looked up again at each paint.
 */
#include "controls/NKFormHeader.h"

#include "controls/NkImageList.h"
#include "controls/sSkinManagerNK.h"
#include "core/NkColor.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int headerHeight = 30;

} // namespace

TNKFormHeader::TNKFormHeader(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"NkFormHeader1"_s);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFixedHeight(headerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_titleFont = QFont(u"MS Sans Serif"_s, 14, QFont::Bold);
}

QSize TNKFormHeader::sizeHint() const
{
    return {QFrame::sizeHint().width(), headerHeight};
}

void TNKFormHeader::SetTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void TNKFormHeader::SetStartColor(quint32 colour)
{
    if (colour != m_startColor) {
        m_startColor = colour;
        update();
    }
}

void TNKFormHeader::SetEndColor(quint32 colour)
{
    if (colour != m_endColor) {
        m_endColor = colour;
        update();
    }
}

void TNKFormHeader::SetTitleFont(const QFont &font, const QColor &colour)
{
    m_titleFont = font;
    m_titleColor = colour;
    update();
}

void TNKFormHeader::SetImageList(TNkImageList *list)
{
    // Drops the link to the former list, whose changes would otherwise go on repainting this
    // header. On the first call there is no link and this does nothing.
    disconnect(m_listChanged);
    m_imageList = list;
    if (list)
        m_listChanged = connect(list, &TNkImageList::Changed, this, [this] {
            if (isVisible())
                update();
        });
    update();
}

void TNKFormHeader::SetImageIndex(int index)
{
    if (index != m_imageIndex) {
        m_imageIndex = index;
        update();
    }
}

void TNKFormHeader::SetMenuItem(QAction *item)
{
    // Passing null detaches the item but leaves the title and image index it had set.
    m_menuItem = item;
    if (!item)
        return;
    // An item without the property gives -1, which means no icon.
    SetImageIndex(item->property("ImageIndex").isValid() ? item->property("ImageIndex").toInt() : -1);
    SetTitle(QString(item->text()).remove(u'&'));
}

int TNKFormHeader::iconIndex() const
{
    // The item's property wins over m_imageIndex, so while the item carries one, SetImageIndex
    // does not change the icon drawn.
    if (m_menuItem && m_menuItem->property("ImageIndex").isValid())
        return m_menuItem->property("ImageIndex").toInt();
    return m_imageIndex;
}

bool TNKFormHeader::drawsIcon() const
{
    return m_imageList && iconIndex() >= 0;
}

QPoint TNKFormHeader::TitlePosition() const
{
    // The icon starts at x 5, so a list 16 pixels wide puts the title at 24, three pixels after
    // the icon ends. Without an icon the title starts at 10.
    const int x = drawsIcon() ? m_imageList->Width() + 8 : 10;
    // Centres one line of text: a font 22 pixels high in the 30 pixel band starts at y 4.
    const int y = (height() - QFontMetrics(m_titleFont).height()) / 2;
    return {x, y};
}

void TNKFormHeader::paintEvent(QPaintEvent *event)
{
    // The frame goes first because the background below covers its inner pixel.
    QFrame::paintEvent(event);
    QPainter painter(this);
    QColor titleColour = m_titleColor;
    if (const TsSkinManagerNK *skin = TsSkinManagerNK::ActiveManager()) {
        // the skin's toolbar look: its button colours
        const QPalette palette = skin->SkinPalette();
        painter.fillRect(rect().adjusted(1, 1, -1, -1), palette.color(QPalette::Button));
        // A skin whose button text is pure magenta does not set the title colour; m_titleColor
        // stays.
        if (palette.color(QPalette::ButtonText) != QColor(Qt::magenta))
            titleColour = palette.color(QPalette::ButtonText);
    } else {
        // Moved in by one pixel at the left and top, widened by two at the
        // right and shortened by two at the bottom, as it has always been drawn.
        const QRect band = rect().adjusted(1, 1, 2, -2);
        QLinearGradient gradient(band.topLeft(), band.topRight());
        // The low byte is red: the default 13538147 is 0xCE9363, so red 99, green 147, blue 206.
        gradient.setColorAt(0, nkColorFromValue(m_startColor));
        gradient.setColorAt(1, nkColorFromValue(m_endColor));
        painter.fillRect(band, gradient);
    }

    if (drawsIcon()) {
        const QPixmap icon = m_imageList->Image(iconIndex());
        painter.drawPixmap(5, height() / 2 - m_imageList->Height() / 2, icon);
    }
    painter.setFont(m_titleFont);
    painter.setPen(titleColour);
    const QPoint at = TitlePosition();
    painter.drawText(QRect(at.x(), at.y(), width() - at.x(), QFontMetrics(m_titleFont).height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_title);
}
