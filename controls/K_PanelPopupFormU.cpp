/*
 * Lends a window to a panel that belongs elsewhere: Borrow moves the panel in, and closing puts it
 * back under its earlier parent. Escape and loss of activation both end in close(), so closeEvent
 * alone handles the return.
 */
#include "controls/K_PanelPopupFormU.h"

#include "controls/NKFormHeader.h"

#include <QAction>
#include <QCloseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TK_PanelPopupFormF::TK_PanelPopupFormF(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_header(new TNKFormHeader(this))
{
    setObjectName(u"K_PanelPopupFormF"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    m_kapat = new QAction(u"Kapat"_s, this);
    m_kapat->setObjectName(u"Kapat"_s);
    m_kapat->setShortcut(Qt::Key_Escape);
    m_kapat->setShortcutContext(Qt::WindowShortcut);
    addAction(m_kapat);
    connect(m_kapat, &QAction::triggered, this, &QWidget::close);
}

void TK_PanelPopupFormF::Borrow(QWidget *panel)
{
    m_panel = panel;
    // Must be read before addWidget, which makes this window the panel's parent.
    m_formerParent = panel->parentWidget();
    m_givenBack = false;
    layout()->addWidget(panel);
    panel->show();
}

bool TK_PanelPopupFormF::event(QEvent *event)
{
    // A deactivation that arrives when the window is already hidden must not close it again.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        close();
    return QWidget::event(event);
}

void TK_PanelPopupFormF::closeEvent(QCloseEvent *event)
{
    // Nothing is returned if the panel was destroyed meanwhile, as its QPointer is then null.
    if (!m_givenBack && m_panel) {
        m_givenBack = true;
        m_panel->hide();
        m_panel->setParent(m_formerParent);
    }
    event->accept();
}
