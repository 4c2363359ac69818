#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>

// A panel lent to a drop-down window: where it stood (parent, place in the
// parent's layout, bounds, visibility) so that it can be given back as it was.
class NkPanelLoan
{
public:
    NkPanelLoan() = default;
    explicit NkPanelLoan(QWidget *panel);

    QWidget *Panel() const { return m_panel; }
    QWidget *FormerParent() const { return m_parent; }
    bool Active() const { return !m_panel.isNull(); }
    // Bounds, visibility, then parent (and its place in the layout); forgets the panel.
    void GiveBack();

private:
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_parent;
    QRect m_geometry;
    bool m_visible = false;
    int m_layoutIndex = -1;
};
