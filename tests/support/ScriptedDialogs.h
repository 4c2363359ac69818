#pragma once
#include "core/NkDialogService.h"

#include <QList>
#include <QQueue>

// Records every message and answers questions from a script; never blocks.
// Installed for its lifetime.
class ScriptedDialogs : public NkDialogService
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        Icon icon;
        int buttons;
        int defaultButton;
    };
    struct Balloon
    {
        QObject *control;
        QString header;
        QString text;
        Icon icon;
        int durationMs;
    };

    static std::shared_ptr<ScriptedDialogs> install();
    ~ScriptedDialogs() override;

    // Answers for the next questions, in order; unanswered ones get their default.
    void answer(int button) { m_answers.enqueue(button); }
    void answerInput(const QString &value) { m_inputs.enqueue(value); }

    const QList<Shown> &shown() const { return m_shown; }
    const QList<Balloon> &balloons() const { return m_balloons; }
    // Controls asked to be focused, in order.
    const QList<QObject *> &focused() const { return m_focused; }
    QStringList texts() const;
    int busyCount() const { return m_busyCount; }
    int busyDepth() const { return m_busyDepth; }
    int maxBusyDepth() const { return m_maxBusyDepth; }
    void clear()
    {
        m_shown.clear();
        m_balloons.clear();
        m_focused.clear();
    }

    int message(const QString &caption, const QString &text, Icon icon, int buttons, int defaultButton) override;
    bool input(const QString &caption, const QString &prompt, QString &value) override;
    void setBusy(bool busy, const QString &text) override;
    void balloon(QObject *control, const QString &header, const QString &text, Icon icon, int durationMs) override;
    void focusControl(QObject *control) override;

private:
    QList<Shown> m_shown;
    QList<Balloon> m_balloons;
    QList<QObject *> m_focused;
    QQueue<int> m_answers;
    QQueue<QString> m_inputs;
    int m_busyDepth = 0;
    int m_busyCount = 0;
    int m_maxBusyDepth = 0;
};
