#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// Every message box, question and busy indication of the core goes through this
// interface. The program installs one that shows real dialogs; tests install a
// scripted one; without either, messages go to the log and questions take their
// default answer, which is right for the service and for workers.
class NkDialogService
{
public:
    enum class Icon { Information, Warning, Error, Question, None };
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Abort = 0x10, Retry = 0x20, Ignore = 0x40 };

    virtual ~NkDialogService() = default;

    // A message box; returns the button pressed.
    virtual int message(const QString &caption, const QString &text, Icon icon, int buttons, int defaultButton) = 0;

    // A one-line input; returns false when cancelled.
    virtual bool input(const QString &caption, const QString &prompt, QString &value) = 0;

    // Busy indication (wait cursor and/or busy panel) while long work runs.
    virtual void setBusy(bool busy, const QString &text = {}) = 0;

    // A transient balloon pointing at a control (a widget); returns at once.
    virtual void balloon(QObject *control, const QString &header, const QString &text, Icon icon,
                         int durationMs) = 0;

    // Brings a control (a widget) before the user: its tab page is shown and,
    // when its window can take it, it gets the focus.
    virtual void focusControl(QObject *control) = 0;
};

// The installed service; never null.
NkDialogService &nkDialogs();

// Installs a service and returns the one it replaces (null for the default).
std::shared_ptr<NkDialogService> nkInstallDialogs(std::shared_ptr<NkDialogService> service);

// Shows the busy indication for the lifetime of the object when `on` is true.
class NkBusyScope
{
public:
    explicit NkBusyScope(bool on, const QString &text = {});
    ~NkBusyScope();
    NkBusyScope(const NkBusyScope &) = delete;
    NkBusyScope &operator=(const NkBusyScope &) = delete;

private:
    bool m_on;
};
