#pragma once
#include "core/NkDialogService.h"

#include <QFrame>
#include <QPointer>

// A tooltip-style balloon pointing at a control: an icon, a bold header and the
// text. It closes by itself after its time, when clicked, or when the control
// goes. One balloon is shown at a time.
class NkBalloon : public QFrame
{
    Q_OBJECT
public:
    static NkBalloon *showOn(QWidget *control, const QString &header, const QString &text,
                             NkDialogService::Icon icon, int durationMs);
    static NkBalloon *current() { return s_current; }

    QString header() const { return m_header; }
    QString text() const { return m_text; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    NkBalloon(QWidget *control, const QString &header, const QString &text, NkDialogService::Icon icon);

    QString m_header;
    QString m_text;
    static inline QPointer<NkBalloon> s_current;
};
