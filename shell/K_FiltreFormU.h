#pragma once
#include <QWidget>
#include <memory>

namespace Ui {
class TK_FiltreFormF;
}
class QMovie;

// The busy window the general component shows during long operations:
// borderless, white, always on top, with the busy text, an animation and a
// progress gauge kept hidden. One instance lives with the main form.
class TK_FiltreFormF : public QWidget
{
    Q_OBJECT
public:
    explicit TK_FiltreFormF(QWidget *parent = nullptr);
    ~TK_FiltreFormF() override;

    Ui::TK_FiltreFormF &Form() const { return *ui; }
    QMovie *Animasyon() const { return m_movie; }

    void FormShow();
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    // A left-button press on the window, its label or its picture drags it.
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<Ui::TK_FiltreFormF> ui;
    QMovie *m_movie;
};
