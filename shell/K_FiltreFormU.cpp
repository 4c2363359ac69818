#include "shell/K_FiltreFormU.h"
#include "ui_K_FiltreFormU.h"

#include <QMouseEvent>
#include <QMovie>
#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

// The animation lives in this static library's resources, which the macro
// links in (it may not stand inside a namespace).
static QMovie *busyAnimation(QObject *owner)
{
    Q_INIT_RESOURCE(shell);
    return new QMovie(u":/shell/resources/busy.gif"_s, {}, owner);
}

TK_FiltreFormF::TK_FiltreFormF(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      ui(std::make_unique<Ui::TK_FiltreFormF>()), m_movie(busyAnimation(this))
{
    ui->setupUi(this);
    ui->Image1->setMovie(m_movie);
}

TK_FiltreFormF::~TK_FiltreFormF()
{
    m_movie->stop();
}

void TK_FiltreFormF::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
    FormActivate();
}

bool TK_FiltreFormF::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TK_FiltreFormF::FormShow()
{
    ui->Gauge1->hide();
    m_movie->start();
}

void TK_FiltreFormF::FormActivate()
{
    const QScreen *shown = screen();
    if (!shown)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(shown->geometry().center());
    move(frame.topLeft());
}

void TK_FiltreFormF::mousePressEvent(QMouseEvent *event)
{
    // the labels take no presses, so theirs arrive here too
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}
