#pragma once
#include <QList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

// Reads a gauge's percentage each time a run lets events through, as someone
// watching it would, while the gauge is in view.
class GaugeSamples
{
public:
    GaugeSamples(const QWidget *gauge, std::function<double()> percentage)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, gauge, percentage = std::move(percentage)] {
            if (gauge->isVisible())
                m_values << percentage();
        });
        m_timer.start();
    }

    const QList<double> &values() const { return m_values; }

    // Between 0 and 100, never back, and at least `steps` different values.
    bool grow(qsizetype steps) const
    {
        QList<double> seen = m_values;
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        return seen.size() >= steps && std::is_sorted(m_values.cbegin(), m_values.cend())
            && std::all_of(m_values.cbegin(), m_values.cend(), [](double v) { return v >= 0 && v <= 100; });
    }

private:
    QTimer m_timer;
    QList<double> m_values;
};
