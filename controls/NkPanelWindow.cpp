/*
 * Moves a panel out of its form into a dialog and gives it back on destruction. The loan is built
 * before addWidget reparents the panel, so it records the panel's original place.
 */
#include "controls/NkPanelWindow.h"

#include "controls/NKFormHeader.h"
#include "controls/NkMainFormCaption.h"

#include <QVBoxLayout>

NkPanelWindow::NkPanelWindow(QWidget *panel, const QString &title, QWidget *parent)
    : QDialog(parent), m_loan(panel), m_header(new TNKFormHeader(this))
{
    setWindowTitle(nkMainFormCaption());
    m_header->SetTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(panel);
    panel->show();
}

void NkPanelWindow::reject()
{
    if (!VazgecmeOnayi || VazgecmeOnayi())
        QDialog::reject();
}

NkPanelWindow::~NkPanelWindow()
{
    // Must run before QWidget's destructor, which would delete the panel as a child of this
    // window.
    m_loan.GiveBack();
}
