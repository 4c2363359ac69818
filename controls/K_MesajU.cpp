/*
 * Shows a message in a read-only text field and empties that field on closing. MesajAyarla fills
 * it before the window is shown; the button and both key actions end in closeWindow, which
 * accepts, while reject clears the text as well.
 */
#include "controls/K_MesajU.h"

#include "core/NkTranslation.h"
#include "ui_K_MesajU.h"

#include <QAction>

using namespace Qt::StringLiterals;

TK_MesajF::TK_MesajF(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TK_MesajF>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    ui->NkFormHeader1->SetTitle(u"Sistem Mesajları"_s);
    m_kapat = new QAction(u"Kapat"_s, this);
    m_kapat->setObjectName(u"Kapat"_s);
    // As a shortcut, Escape goes to this action and so accepts the dialog, where QDialog by itself
    // would reject it.
    m_kapat->setShortcut(Qt::Key_Escape);
    m_enter = new QAction(this);
    m_enter->setShortcuts({Qt::Key_Return, Qt::Key_Enter});
    // The shortcuts work only once the actions belong to the window.
    addActions({m_kapat, m_enter});
    connect(m_kapat, &QAction::triggered, this, &TK_MesajF::closeWindow);
    connect(m_enter, &QAction::triggered, this, &TK_MesajF::closeWindow);
    connect(ui->BtnTamam, &TsBitBtnNK::OnClick, this, &TK_MesajF::closeWindow);
}

TK_MesajF::~TK_MesajF() = default;

QPlainTextEdit *TK_MesajF::Memo1() const
{
    return ui->Memo1;
}

void TK_MesajF::MesajAyarla(const QString &text)
{
    ui->NkFormHeader1->SetTitle(nkTranslate(u"Sistem Mesajları"_s));
    ui->PanelTAMAM->setVisible(true);
    ui->Memo1->setReadOnly(true);
    // appendPlainText adds to what is there, so an earlier message must go first.
    ui->Memo1->clear();
    ui->Memo1->appendPlainText(text);
}

void TK_MesajF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui->Memo1->setFocus();
}

void TK_MesajF::closeWindow()
{
    ui->Memo1->clear();
    accept();
}

// Closing the window by its title bar arrives here through QDialog.
void TK_MesajF::reject()
{
    ui->Memo1->clear();
    QDialog::reject();
}
