/*
 * Builds a framed 300 by 74 panel whose centred label fills it through a layout without margins.
 */
#include "formkit/NkPanelFiltreA.h"

#include "formkit/NkGenelUi.h"

#include <QLabel>
#include <QVBoxLayout>

TPanelFiltreA::TPanelFiltreA(QWidget *form, TNkGenelCmp &genel) : QFrame(form), m_label(new QLabel(this))
{
    setFrameShape(QFrame::Panel);
    // A child widget does not paint its own background unless this is set, so the parent would
    // show through.
    setAutoFillBackground(true);
    resize(300, 74);
    NkGenelUi(genel).PanelBackground({this});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = m_label->font();
    font.setPointSize(14);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::darkBlue);
    m_label->setPalette(palette);
}
