#pragma once
#include <QGroupBox>
#include <memory>

namespace Ui {
class TNkGridDateTimePanel;
}
class TNKRXDBGrid;

// "GroupDATE": date and time of a time-stamp field entered together, shown as
// a modal window titled "Tarihi Girişi".
class TNkGridDateTimePanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit TNkGridDateTimePanel(QWidget *parent = nullptr);
    ~TNkGridDateTimePanel() override;

    Ui::TNkGridDateTimePanel &Form() const { return *ui; }

    // Opens the panel for the grid's selected field and waits until it closes.
    static void ShowFor(TNKRXDBGrid &grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TNkGridDateTimePanel> ui;
};
