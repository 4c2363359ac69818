#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform {

// A service-manager call that failed, with what systemctl said.
class ServiceManagerError : public std::runtime_error
{
public:
    explicit ServiceManagerError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class ServiceState { NotInstalled, Stopped, StartPending, StopPending, Running };

// Services as systemd units, through `systemctl` run with an argument list:
// the system manager for root, the user's own manager otherwise. systemd does
// the supervising; this only asks it.
class ServiceManager
{
public:
    enum class Scope { System, User };

    explicit ServiceManager(Scope scope = defaultScope());

    // System for root, User for anyone else.
    static Scope defaultScope();
    // Service names become unit names: [A-Za-z0-9@._-]+ only.
    static bool validName(const QString &name);

    Scope scope() const { return m_scope; }
    // Folder of the unit files this manager installs; MERKAN_SERVICE_UNIT_DIR
    // points it elsewhere (tests do that).
    QString unitFolder() const;

    ServiceState state(const QString &name) const;
    // Each returns once systemd reports the new state, and raises when it does not.
    void start(const QString &name) const;
    void stop(const QString &name) const;
    // Writes "<name>.service", reloads the manager and enables the unit.
    void install(const QString &name, const QByteArray &unitText) const;
    // Stops and disables the unit, removes its file and reloads the manager.
    void remove(const QString &name) const;

    // Runs a program with its arguments and returns its exit code (-1 when it
    // did not start or crashed) and its output; waits in a local event loop
    // that leaves out user input, so that a window keeps being painted.
    struct Result
    {
        int exitCode = -1;
        QByteArray output;
    };
    static Result runAndWait(const QString &program, const QStringList &arguments);

private:
    Result systemctl(QStringList arguments) const;
    void systemctlOrRaise(const QStringList &arguments) const;
    QString unitFile(const QString &name) const;

    Scope m_scope;
};

inline constexpr const char *ServiceUnitFolderVariable = "MERKAN_SERVICE_UNIT_DIR";

} // namespace platform
