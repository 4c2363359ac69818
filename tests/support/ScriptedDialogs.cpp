#include "tests/support/ScriptedDialogs.h"

std::shared_ptr<ScriptedDialogs> ScriptedDialogs::install()
{
    auto dialogs = std::make_shared<ScriptedDialogs>();
    nkInstallDialogs(dialogs);
    return dialogs;
}

ScriptedDialogs::~ScriptedDialogs() = default;

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Shown &entry : m_shown)
        result << entry.text;
    return result;
}

int ScriptedDialogs::message(const QString &caption, const QString &text, Icon icon, int buttons, int defaultButton)
{
    m_shown.append({caption, text, icon, buttons, defaultButton});
    return m_answers.isEmpty() ? defaultButton : m_answers.dequeue();
}

bool ScriptedDialogs::input(const QString &caption, const QString &prompt, QString &value)
{
    m_shown.append({caption, prompt, Icon::Question, Ok | Cancel, Ok});
    if (m_inputs.isEmpty())
        return false;
    value = m_inputs.dequeue();
    return true;
}

void ScriptedDialogs::setBusy(bool busy, const QString &)
{
    if (busy) {
        ++m_busyCount;
        m_maxBusyDepth = std::max(m_maxBusyDepth, ++m_busyDepth);
    } else {
        --m_busyDepth;
    }
}

void ScriptedDialogs::balloon(QObject *control, const QString &header, const QString &text, Icon icon,
                              int durationMs)
{
    m_balloons.append({control, header, text, icon, durationMs});
}

void ScriptedDialogs::focusControl(QObject *control)
{
    m_focused.append(control);
}
