#pragma once
#include <QDialog>
#include <QStringList>

namespace Ui {
class TNkDualListBoxF;
}
class QListWidget;
class QPushButton;
class TNkGenelCmp;

// What the two-list picker shows and gives back.
struct NkDualListTexts
{
    QStringList List1;
    QStringList List2;
    QString Label1Caption;
    QString Label2Caption;
    QString Caption_BtnOK = QStringLiteral("Tamam");
    QString Caption_BtnCnc = QStringLiteral("Iptal");
    QString Title;
};

// The picker's window: items move between the sorted left and right lists
// with the four buttons, the space key or by dragging.
class TNkDualListBoxF : public QDialog
{
    Q_OBJECT
public:
    TNkDualListBoxF(const NkDualListTexts &texts, TNkGenelCmp *genelCmp, QWidget *parent = nullptr);
    ~TNkDualListBoxF() override;

    QStringList Items(int list) const;
    QListWidget *ListBox1() const;
    QListWidget *ListBox2() const;
    QPushButton *Button(const QString &name) const;

    // Moves the selected items of one list into the other (">" / "<").
    void MoveSelected(QListWidget *from, QListWidget *to);
    void MoveAll(QListWidget *from, QListWidget *to);
    void UpdateButtons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *other(QListWidget *list) const;
    QPushButton *moveButtonOf(QListWidget *list) const;

    std::unique_ptr<Ui::TNkDualListBoxF> ui;
};
