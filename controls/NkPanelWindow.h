#pragma once
#include "controls/NkPanelLoan.h"

#include <QDialog>
#include <functional>

class TNKFormHeader;

// A modal window that shows a panel of a form under a header titled with
// the given text, and gives the panel back when it goes.
class NkPanelWindow : public QDialog
{
    Q_OBJECT
public:
    NkPanelWindow(QWidget *panel, const QString &title, QWidget *parent = nullptr);
    ~NkPanelWindow() override;

    TNKFormHeader *Header() const { return m_header; }

    // Asked before the window goes without OK (a cancel button, Esc, its
    // close box); false keeps it open.
    std::function<bool()> VazgecmeOnayi;

    void reject() override;

private:
    NkPanelLoan m_loan;
    TNKFormHeader *m_header;
};
