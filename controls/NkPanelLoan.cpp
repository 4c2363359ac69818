/*
 * Records a panel's parent, geometry, visibility and layout index, so that GiveBack can restore
 * them. Construct it before the panel is moved.
 */
#include "controls/NkPanelLoan.h"

#include <QBoxLayout>
#include <QLayout>

NkPanelLoan::NkPanelLoan(QWidget *panel) : m_panel(panel), m_parent(panel->parentWidget())
{
    m_geometry = panel->geometry();
    m_visible = panel->isVisibleTo(panel->parentWidget());
    if (m_parent && m_parent->layout())
        m_layoutIndex = m_parent->layout()->indexOf(panel);
}

void NkPanelLoan::GiveBack()
{
    QWidget *panel = m_panel;
    // Cleared first, so a second call does nothing.
    m_panel = nullptr;
    if (!panel)
        return;
    panel->setParent(m_parent);
    panel->setGeometry(m_geometry);
    if (m_parent && m_layoutIndex >= 0) {
        if (auto *box = qobject_cast<QBoxLayout *>(m_parent->layout()))
            box->insertWidget(m_layoutIndex, panel);
        else
            m_parent->layout()->addWidget(panel);
    }
    // Comes last because setParent hides the widget.
    panel->setVisible(m_visible);
}
