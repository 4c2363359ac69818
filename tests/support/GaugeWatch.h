#pragma once
#include "controls/NKProgress.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

// Watches a window's gauge ("NKProgress1") and the database shown under it
// ("LabelGDB") each time a run lets events through, as someone watching it
// would: what they show, each change once as "<gauge text> | <label text>",
// with a picture of the window "<pictureName><n>", and each paint of the
// gauge with the text it showed.
class GaugeWatch : public QObject
{
public:
    // `window` gives the window to watch, null while there is none.
    GaugeWatch(std::function<QWidget *()> window, QString pictureName)
        : m_window(std::move(window)), m_pictureName(std::move(pictureName))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
        qApp->installEventFilter(this);
    }

    QStringList seen;
    QStringList pictures; // an empty one where it could not be saved
    bool squeezed = false; // the gauge was shown lower than it asks to be

    // How often the gauge was painted while its text began so.
    qsizetype paintsWhile(const QString &text) const
    {
        return std::count_if(m_painted.cbegin(), m_painted.cend(),
                             [&text](const QString &painted) { return painted.startsWith(text); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *gauge = qobject_cast<const TNKProgress *>(watched);
        QWidget *window = event->type() == QEvent::Paint && gauge ? m_window() : nullptr;
        if (window && gauge->window() == window)
            m_painted << gauge->Text();
        return false;
    }

private:
    void look()
    {
        QWidget *window = m_window();
        const auto *gauge = window ? window->findChild<TNKProgress *>(QStringLiteral("NKProgress1")) : nullptr;
        const auto *label = window ? window->findChild<QLabel *>(QStringLiteral("LabelGDB")) : nullptr;
        if (!gauge || !label || !gauge->isVisible())
            return;
        squeezed = squeezed || gauge->height() < gauge->sizeHint().height();
        const QString shown = gauge->Text() + QStringLiteral(" | ") + label->text();
        if (!seen.isEmpty() && seen.last() == shown)
            return;
        seen << shown;
        pictures << nkSaveScreenshot(window->grab(), m_pictureName + QString::number(seen.size()));
    }

    std::function<QWidget *()> m_window;
    QString m_pictureName;
    QTimer m_timer;
    QStringList m_painted;
};

// The percentage of a line GaugeWatch saw.
inline int gaugePercentage(const QString &seen)
{
    return seen.section(QStringLiteral(" | "), 0, 0).section(QLatin1Char('%'), -1).toInt();
}
