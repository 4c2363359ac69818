#pragma once
#include <QDialog>

namespace Ui {
class TK_MesajF;
}
class QAction;
class QPlainTextEdit;

// The "Sistem Mesajları" window: a read-only text for messages longer than a
// message box holds, and for lists of collected lines. Stays on top; "Tamam",
// Esc and Enter clear the text and close it.
class TK_MesajF : public QDialog
{
    Q_OBJECT
public:
    explicit TK_MesajF(QWidget *parent = nullptr);
    ~TK_MesajF() override;

    // Prepares the window for one text; the caller then shows it modally.
    void MesajAyarla(const QString &text);

    QPlainTextEdit *Memo1() const;
    QAction *Kapat() const { return m_kapat; }

    // Esc reaches the dialog's own cancel as well: it is the closing step too.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void closeWindow();

    std::unique_ptr<Ui::TK_MesajF> ui;
    QAction *m_kapat = nullptr;
    QAction *m_enter = nullptr;
};
