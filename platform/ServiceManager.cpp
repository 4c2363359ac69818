/*
 * Turns each service request into a systemctl run and judges it by the exit code and by the
 * LoadState and ActiveState that "show" prints. Public calls build the unit name through
 * unitName(), go through systemctl(), which picks the system or user manager, and end in
 * runAndWait(). Steps that must succeed use systemctlOrRaise(), while state() turns a failed query
 * into a value. No service state is kept here: only the scope is stored, and systemd is asked anew
 * each time.
 */
#include "platform/ServiceManager.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <unistd.h>

namespace platform {

ServiceManagerError::ServiceManagerError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

QString unitName(const QString &name)
{
    // Unit file paths and systemctl arguments both get the name from here, so a name with a slash
    // or a space is refused before it reaches either.
    if (!ServiceManager::validName(name))
        throw ServiceManagerError(QStringLiteral("Geçersiz servis adı: %1").arg(name));
    return name + QStringLiteral(".service");
}

// "systemctl show" lines: NAME=value.
QString property(const QByteArray &output, const QByteArray &name)
{
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(name + '='))
            return QString::fromUtf8(line.mid(name.size() + 1)).trimmed();
    }
    return {};
}

ServiceState stateOf(const QString &loadState, const QString &activeState)
{
    // systemctl also answers for a unit it does not know, with LoadState=not-found. An empty value
    // means that the output had no such line.
    if (loadState.isEmpty() || loadState == QLatin1String("not-found"))
        return ServiceState::NotInstalled;
    if (activeState == QLatin1String("active") || activeState == QLatin1String("reloading"))
        return ServiceState::Running;
    if (activeState == QLatin1String("activating"))
        return ServiceState::StartPending;
    if (activeState == QLatin1String("deactivating"))
        return ServiceState::StopPending;
    // "inactive" and "failed" both end here, so a service that crashed counts as Stopped.
    return ServiceState::Stopped;
}

} // namespace

ServiceManager::ServiceManager(Scope scope) : m_scope(scope) {}

ServiceManager::Scope ServiceManager::defaultScope()
{
    return geteuid() == 0 ? Scope::System : Scope::User;
}

bool ServiceManager::validName(const QString &name)
{
    // \z, unlike $, does not match before a final line break, so "abc\n" is refused; the + refuses
    // an empty name.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9@._-]+\\z"));
    return pattern.match(name).hasMatch();
}

QString ServiceManager::unitFolder() const
{
    const QString overridden = qEnvironmentVariable(ServiceUnitFolderVariable);
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden) + u'/';
    if (m_scope == Scope::System)
        return QStringLiteral("/etc/systemd/system/");
    return QDir::homePath() + QStringLiteral("/.config/systemd/user/");
}

QString ServiceManager::unitFile(const QString &name) const
{
    return unitFolder() + unitName(name);
}

ServiceManager::Result ServiceManager::runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // finished() is not emitted for a program that could not start, so this error has to end the
    // loop itself. A crash needs nothing here, as finished() follows it.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(program, arguments);
    // A start can fail inside start() already. The quit() is then spent before exec() begins, and
    // entering the loop would wait forever.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    Result result;
    result.output = process.readAll();
    // The exit code keeps its -1 after a failed start or a crash; only a normal exit replaces it.
    // A program that never started has no output, so the error text takes its place.
    if (process.error() == QProcess::FailedToStart)
        result.output = process.errorString().toUtf8();
    else if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

ServiceManager::Result ServiceManager::systemctl(QStringList arguments) const
{
    if (m_scope == Scope::User)
        arguments.prepend(QStringLiteral("--user"));
    return runAndWait(QStringLiteral("systemctl"), arguments);
}

void ServiceManager::systemctlOrRaise(const QStringList &arguments) const
{
    // systemctl() adds "--user" to its own copy of the list, so the error message shows the
    // arguments without it.
    const Result result = systemctl(arguments);
    if (result.exitCode != 0)
        throw ServiceManagerError(QStringLiteral("systemctl %1: %2")
                                      .arg(arguments.join(u' '), QString::fromUtf8(result.output).trimmed()));
}

ServiceState ServiceManager::state(const QString &name) const
{
    const Result result
        = systemctl({QStringLiteral("show"), QStringLiteral("--property=LoadState,ActiveState"), unitName(name)});
    // A query that fails for whatever reason, even a systemctl that cannot be started (-1), reads
    // as NotInstalled.
    if (result.exitCode != 0)
        return ServiceState::NotInstalled;
    return stateOf(property(result.output, "LoadState"), property(result.output, "ActiveState"));
}

void ServiceManager::start(const QString &name) const
{
    // systemctl waits for the start job, so the state is known afterwards.
    systemctlOrRaise({QStringLiteral("start"), unitName(name)});
    // A zero exit code is not enough: a unit that has already ended, or is activating again,
    // raises as well.
    if (state(name) != ServiceState::Running)
        throw ServiceManagerError(QStringLiteral("%1 başlatılamadı.").arg(name));
}

void ServiceManager::stop(const QString &name) const
{
    systemctlOrRaise({QStringLiteral("stop"), unitName(name)});
    if (state(name) != ServiceState::Stopped)
        throw ServiceManagerError(QStringLiteral("%1 durdurulamadı.").arg(name));
}

void ServiceManager::install(const QString &name, const QByteArray &unitText) const
{
    // The name is checked here, before any folder is made or file written.
    const QString path = unitFile(name);
    if (!QDir().mkpath(unitFolder()))
        throw ServiceManagerError(QStringLiteral("%1 oluşturulamadı.").arg(unitFolder()));
    // QSaveFile writes to a temporary file and renames it in commit(), so after a failed write an
    // earlier unit file is still whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(unitText) != unitText.size() || !file.commit())
        throw ServiceManagerError(QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString()));
    // systemd has to read the new text before it is asked about the unit. Enabling only arranges
    // later starts; the service is not started here.
    systemctlOrRaise({QStringLiteral("daemon-reload")});
    systemctlOrRaise({QStringLiteral("enable"), unitName(name)});
}

void ServiceManager::remove(const QString &name) const
{
    const QString path = unitFile(name);
    if (state(name) != ServiceState::NotInstalled)
        systemctlOrRaise({QStringLiteral("stop"), unitName(name)});
    // Disabled while the unit file is still there, because systemctl finds the unit through it.
    systemctlOrRaise({QStringLiteral("disable"), unitName(name)});
    if (QFile::exists(path) && !QFile::remove(path))
        throw ServiceManagerError(QStringLiteral("%1 silinemedi.").arg(path));
    // Makes systemd forget the definition it had read from the deleted file.
    systemctlOrRaise({QStringLiteral("daemon-reload")});
}

} // namespace platform
