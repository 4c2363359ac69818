// A test-only Qt plugin that plays a user's steps on a running program, so
// that a test can take the real program through its real forms. Nothing of
// the program loads it: only a process started with
//   QT_PLUGIN_PATH=<folder holding generic/> QT_QPA_GENERIC_PLUGINS=merkanscripteduser:<steps file>
// does. One step a line ("#" begins a comment, ${NAME} is the environment's
// value); each waits until its target is on screen and usable:
//   click <button>             presses a button
//   type <edit> <text>         empties an edit and types the text key by key
//   typefile <edit> <file>     the same with the first line of a file (a
//                              password kept there)
//   choose <combo> <index>     picks an item as a user does
//   trigger <action>           a command of the modal window in front or, with
//                              none, a menu command of a window, its menu
//                              opened first
//   page <button> <target>     presses the button until the target shows (a
//                              wizard's pages, however many there are)
//   answer <button> [text]     a message box's button (Yes, Ok, No, ...); with a
//                              text, the box must say exactly that (its line
//                              breaks written " / ")
//   await <file>               waits for a file of the program folder
//   write <file>               writes an empty file (the last step's sign)
//   heartbeat <file>           from now on keeps in the file the longest gap,
//                              in ms, between two of the user's ticks: how
//                              long the interface thread gave no event
// Targets are named by object name, inside the modal window in front or,
// with none, inside any shown window. Every step and every window a step
// waits behind is written to stderr. A message the steps do not answer ends
// the program at once with code 3, so that a test sees the fault without
// waiting for a step that can no longer come.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct Step
{
    QString verb;
    QString target;
    QString value;
    QString line;
};

QString expanded(QString text)
{
    static const QRegularExpression variable(u"\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}"_s);
    QRegularExpressionMatch match;
    while ((match = variable.match(text)).hasMatch())
        text.replace(match.capturedStart(), match.capturedLength(), qEnvironmentVariable(match.captured(1).toLatin1()));
    return text;
}

QList<Step> readSteps(const QString &path)
{
    QList<Step> steps;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return steps;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        Step step;
        step.line = line;
        step.verb = line.section(u' ', 0, 0);
        step.target = expanded(line.section(u' ', 1, 1));
        step.value = expanded(line.section(u' ', 2));
        steps << step;
    }
    return steps;
}

void say(const QString &text)
{
    std::fprintf(stderr, "scripted user: %s\n", qPrintable(text));
}

// A message box, or the program's own message window (its text in a plain text field).
bool isMessage(const QWidget *window)
{
    return qobject_cast<const QMessageBox *>(window) || (window && window->inherits("TK_MesajF"));
}

// A message's text on one line, its line breaks written " / ".
QString messageText(const QWidget *window)
{
    QString text;
    if (const auto *box = qobject_cast<const QMessageBox *>(window))
        text = box->text();
    else if (const auto *edit = window->findChild<const QPlainTextEdit *>())
        text = edit->toPlainText();
    return text.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u" / "_s);
}

[[noreturn]] void failOn(const QWidget *message)
{
    say(u"unexpected message: "_s + messageText(message));
    std::fflush(stderr);
    std::_Exit(3);
}

void typeInto(QWidget *widget, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->clear();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

class ScriptedUser : public QObject
{
public:
    explicit ScriptedUser(const QString &stepsFile) : m_steps(readSteps(stepsFile))
    {
        say(u"%1 steps from %2"_s.arg(m_steps.size()).arg(stepsFile));
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, &ScriptedUser::tick);
        m_timer.start();
    }

private:
    void tick()
    {
        beat();
        if (m_next >= m_steps.size() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        const Step step = m_steps[m_next];
        std::function<void()> action = actionFor(step);
        if (!action) {
            reportWaiting(step);
            return;
        }
        ++m_next;
        m_waitingTicks = 0;
        say(step.line.startsWith(u"type EditPass"_s) ? u"type EditPass ***"_s : step.line);
        // From the event loop, so that a modal window it opens does not hold this tick.
        QMetaObject::invokeMethod(this, action, Qt::QueuedConnection);
    }

    // The step's action when its target is ready, else none.
    std::function<void()> actionFor(const Step &step)
    {
        const QString programFolder = QCoreApplication::applicationDirPath() + u'/';
        QWidget *front = QApplication::activeModalWidget();
        if (isMessage(front)
            && (step.verb != u"answer" || !qobject_cast<QMessageBox *>(front)
                || (!step.value.isEmpty() && messageText(front) != step.value)))
            failOn(front);
        if (step.verb == u"heartbeat")
            return [this, path = step.target] {
                m_heartbeatFile = path;
                m_longestGapMs = 0;
                m_sinceBeat.start();
            };
        if (step.verb == u"await")
            return QFile::exists(programFolder + step.target) ? std::function<void()>([] {}) : nullptr;
        if (step.verb == u"write")
            return [path = step.target] {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly))
                    say(u"cannot write "_s + path);
            };
        if (step.verb == u"answer") {
            auto *box = qobject_cast<QMessageBox *>(front);
            static const QHash<QString, QMessageBox::StandardButton> names{
                {u"Ok"_s, QMessageBox::Ok},       {u"Cancel"_s, QMessageBox::Cancel}, {u"Yes"_s, QMessageBox::Yes},
                {u"No"_s, QMessageBox::No},       {u"Abort"_s, QMessageBox::Abort},   {u"Retry"_s, QMessageBox::Retry},
                {u"Ignore"_s, QMessageBox::Ignore}};
            const auto name = names.constFind(step.target);
            QAbstractButton *button = box && name != names.cend() ? box->button(*name) : nullptr;
            if (!button || !button->isVisible())
                return nullptr;
            say(u"message: "_s + messageText(box));
            return [button = QPointer<QAbstractButton>(button)] {
                if (button)
                    button->click();
            };
        }
        if (step.verb == u"page") {
            if (usable(front, step.value))
                return [] {};
            if (auto *button = qobject_cast<QAbstractButton *>(usable(front, step.target)))
                QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            return nullptr;
        }
        if (step.verb == u"trigger") {
            for (QWidget *window : front ? QList<QWidget *>{front} : QApplication::topLevelWidgets()) {
                auto *action = window->findChild<QAction *>(step.target);
                if (!action)
                    continue;
                // as its menu opens: a menu may set its items up then
                for (QObject *owner : action->associatedObjects())
                    if (auto *menu = qobject_cast<QMenu *>(owner))
                        Q_EMIT menu->aboutToShow();
                if (action->isEnabled())
                    return [action = QPointer<QAction>(action)] {
                        if (action)
                            action->trigger();
                    };
            }
            return nullptr;
        }
        QWidget *widget = usable(front, step.target);
        if (!widget)
            return nullptr;
        const QPointer<QWidget> target(widget);
        if (step.verb == u"click")
            return [target] {
                if (auto *button = qobject_cast<QAbstractButton *>(target.data()))
                    button->click();
            };
        if (step.verb == u"type")
            return [target, text = step.value] {
                if (target)
                    typeInto(target, text);
            };
        if (step.verb == u"typefile")
            return [target, path = step.value] {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                    say(u"cannot read "_s + path);
                else if (target)
                    typeInto(target, QString::fromUtf8(file.readLine()).trimmed());
            };
        if (step.verb == u"choose")
            return [target, index = step.value.toInt()] {
                if (auto *combo = qobject_cast<QComboBox *>(target.data())) {
                    combo->setCurrentIndex(index);
                    Q_EMIT combo->activated(index);
                }
            };
        say(u"unknown step: "_s + step.line);
        m_next = int(m_steps.size());
        return nullptr;
    }

    static QWidget *usable(QWidget *front, const QString &name)
    {
        const QList<QWidget *> windows = front ? QList<QWidget *>{front} : QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (!window->isVisible())
                continue;
            QWidget *widget = window->objectName() == name ? window : window->findChild<QWidget *>(name);
            if (widget && widget->isVisible() && widget->isEnabled())
                return widget;
        }
        return nullptr;
    }

    void beat()
    {
        if (m_heartbeatFile.isEmpty())
            return;
        const qint64 gap = m_sinceBeat.restart();
        if (gap <= m_longestGapMs)
            return;
        m_longestGapMs = gap;
        QFile file(m_heartbeatFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray::number(gap));
    }

    // Every 10 s of waiting: the step and what is in front.
    void reportWaiting(const Step &step)
    {
        if (++m_waitingTicks % 100 != 0)
            return;
        QString front = u"no modal window"_s;
        if (QWidget *modal = QApplication::activeModalWidget()) {
            front = QString::fromLatin1(modal->metaObject()->className()) + u' ' + modal->objectName();
            if (isMessage(modal))
                front += u": "_s + messageText(modal);
        }
        say(u"waiting for \"%1\"; in front: %2"_s.arg(step.line.startsWith(u"type EditPass"_s) ? u"type EditPass ***"_s : step.line, front));
    }

    QList<Step> m_steps;
    int m_next = 0;
    int m_waitingTicks = 0;
    QTimer m_timer;
    QString m_heartbeatFile;
    QElapsedTimer m_sinceBeat;
    qint64 m_longestGapMs = 0;
};

} // namespace

class ScriptedUserPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ScriptedUserPlugin.json")
public:
    QObject *create(const QString &key, const QString &stepsFile) override
    {
        return key == u"merkanscripteduser" ? new ScriptedUser(stepsFile) : nullptr;
    }
};

#include "ScriptedUserPlugin.moc"
