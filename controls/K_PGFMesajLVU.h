#pragma once
#include <QDialog>

namespace Ui {
class TK_PGFMesajLVF;
}
class QTreeWidget;
class QLabel;

// A table of separated text rows under a numbered first column, with an
// optional message under it (the suite-version check lists the programs to
// update with it).
class TK_PGFMesajLVF : public QDialog
{
    Q_OBJECT
public:
    explicit TK_PGFMesajLVF(QWidget *parent = nullptr);
    ~TK_PGFMesajLVF() override;

    // Fills the table; the caller then shows the window modally.
    void ListeAyarla(const QString &columnTitles, const QString &rows, const QString &title, const QString &message,
                     const QString &columnSeparator, const QString &rowSeparator);

    QTreeWidget *JvListView1() const;
    QWidget *PanelMSG() const;
    QLabel *LabelMSG() const;
    QString Title() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TK_PGFMesajLVF> ui;
};
