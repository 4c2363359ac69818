#pragma once
#include <QPointer>
#include <QWidget>

class QAction;
class TNKFormHeader;

// The borderless window that shows a borrowed panel under an edit, with a
// form header on top. Esc or losing activation closes it; the first close
// hides the panel and hands it back to its former parent.
class TK_PanelPopupFormF : public QWidget
{
    Q_OBJECT
public:
    explicit TK_PanelPopupFormF(QWidget *parent = nullptr);

    TNKFormHeader *NkFormHeader1() const { return m_header; }
    QAction *Kapat() const { return m_kapat; }

    // Takes the panel into the window below the header.
    void Borrow(QWidget *panel);
    QWidget *Panel() const { return m_panel; }
    QWidget *FormerParent() const { return m_formerParent; }
    bool GivenBack() const { return m_givenBack; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TNKFormHeader *m_header;
    QAction *m_kapat;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_formerParent;
    bool m_givenBack = false;
};
