#pragma once
#include <QLabel>

// A one-line label for a text that may be long (a path, a server's output
// line): it asks for no width of its own, so the window never grows with the
// text, and shows what does not fit with its middle left out ("..."); the
// whole text stays its text and its tool tip.
class NkElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NkElidedLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};
