#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Stand-ins for systemctl and loginctl, first on PATH for their lifetime (child
// processes too): every call is recorded, "show" answers from the states set
// here, start and stop change them, enable makes a unit known and disable
// forgets it. Unit files go to a temporary folder (MERKAN_SERVICE_UNIT_DIR).
class FakeSystemctl
{
public:
    enum class Scope { System, User };

    FakeSystemctl();
    ~FakeSystemctl();

    // "active", "inactive", "activating", "deactivating", "failed"; empty: not installed.
    void setState(Scope scope, const QString &service, const QString &activeState);
    QString state(Scope scope, const QString &service) const;
    // Makes the next calls of this systemctl command fail (exit code 1).
    void failCommand(const QString &command);
    // Exit code of loginctl.
    void setLoginctlExitCode(int code);

    // One line per call: the program's name and its arguments.
    QStringList calls() const;
    void clearCalls();
    QString unitFolder() const;

private:
    QString statePath(Scope scope, const QString &service) const;

    QTemporaryDir m_dir;
    QByteArray m_previousPath;
    QByteArray m_previousUnitDir;
};
