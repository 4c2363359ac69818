/*
 * Puts two bash scripts into a temporary folder at the head of PATH and talks to them through
 * files there. A unit's state is a file under "system" or "user", a failing command is a "fail-"
 * file, and each call appends a line to calls.log. The C++ methods and the scripts read and write
 * the same files, so a state set here is seen by the next call, and a change made by a call is
 * seen by state(). The environment variables are changed for the whole process and put back by the
 * destructor.
 */
#include "tests/support/FakeSystemctl.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The call is logged before the failure switch is tested, so refused commands appear in the log
// too. The last argument is taken as the unit, without its ".service": "systemctl --user start
// demo.service" works on "user/demo" and exits with 5 if that file is missing. --user counts only
// as the first argument. Enabling a unit that has a state leaves that state alone.
const char *const SystemctlScript = R"sh(#!/bin/bash
dir="$(dirname "$0")"
echo "systemctl $*" >> "$dir/calls.log"
scope=system
if [ "$1" = "--user" ]; then scope=user; shift; fi
cmd="$1"; shift
[ -f "$dir/fail-$cmd" ] && { echo "$cmd refused"; exit 1; }
unit="${@: -1}"
state="$dir/$scope/${unit%.service}"
case "$cmd" in
  show)
    if [ -f "$state" ]; then echo "LoadState=loaded"; echo "ActiveState=$(cat "$state")";
    else echo "LoadState=not-found"; echo "ActiveState=inactive"; fi ;;
  start) [ -f "$state" ] || { echo "Unit $unit not found."; exit 5; }; echo active > "$state" ;;
  stop) [ -f "$state" ] || { echo "Unit $unit not loaded."; exit 5; }; echo inactive > "$state" ;;
  enable) [ -f "$state" ] || echo inactive > "$state" ;;
  disable) [ -f "$state" ] || { echo "Unit $unit does not exist."; exit 1; }; rm -f "$state" ;;
  daemon-reload) ;;
  *) echo "unknown command $cmd"; exit 1 ;;
esac
)sh";

// Without a loginctl-exit file the code is 0, so calls succeed until a test sets another one.
const char *const LoginctlScript = R"sh(#!/bin/bash
dir="$(dirname "$0")"
echo "loginctl $*" >> "$dir/calls.log"
code=$(cat "$dir/loginctl-exit" 2>/dev/null || echo 0)
[ "$code" = 0 ] || echo "Could not enable linger: Access denied"
exit "$code"
)sh";

void writeScript(const QString &path, const char *text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
        qFatal("cannot write %s", qPrintable(path));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

FakeSystemctl::FakeSystemctl()
    : m_previousPath(qgetenv("PATH")), m_previousUnitDir(qgetenv("MERKAN_SERVICE_UNIT_DIR"))
{
    const QString dir = m_dir.path();
    QDir(dir).mkpath(u"system"_s);
    QDir(dir).mkpath(u"user"_s);
    QDir(dir).mkpath(u"units"_s);
    writeScript(dir + u"/systemctl"_s, SystemctlScript);
    writeScript(dir + u"/loginctl"_s, LoginctlScript);
    // The old PATH stays behind the folder because the scripts themselves need dirname, cat and rm
    // from it.
    qputenv("PATH", QFile::encodeName(dir) + ':' + m_previousPath);
    qputenv("MERKAN_SERVICE_UNIT_DIR", QFile::encodeName(unitFolder()));
}

FakeSystemctl::~FakeSystemctl()
{
    qputenv("PATH", m_previousPath);
    // A variable that was set but empty looks the same here as one that was not set; both end up
    // unset.
    if (m_previousUnitDir.isEmpty())
        qunsetenv("MERKAN_SERVICE_UNIT_DIR");
    else
        qputenv("MERKAN_SERVICE_UNIT_DIR", m_previousUnitDir);
}

// The name goes in without ".service", as the script strips that suffix before it looks for the
// file.
QString FakeSystemctl::statePath(Scope scope, const QString &service) const
{
    return m_dir.path() + (scope == Scope::System ? u"/system/"_s : u"/user/"_s) + service;
}

void FakeSystemctl::setState(Scope scope, const QString &service, const QString &activeState)
{
    const QString path = statePath(scope, service);
    if (activeState.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(activeState.toUtf8() + '\n');
}

// Trimming drops the newline that both setState and the script's echo write. A file that cannot be
// opened gives an empty string, the same value that means "not installed" in setState.
QString FakeSystemctl::state(Scope scope, const QString &service) const
{
    QFile file(statePath(scope, service));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

void FakeSystemctl::failCommand(const QString &command)
{
    // The file's existence is the switch, so it stays empty. It works for both scopes and, once
    // made, stays for the life of the object.
    QFile file(m_dir.path() + u"/fail-"_s + command);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the failure switch");
}

void FakeSystemctl::setLoginctlExitCode(int code)
{
    QFile file(m_dir.path() + u"/loginctl-exit"_s);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the loginctl exit code");
    file.write(QByteArray::number(code));
}

QStringList FakeSystemctl::calls() const
{
    QFile file(m_dir.path() + u"/calls.log"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void FakeSystemctl::clearCalls()
{
    QFile::remove(m_dir.path() + u"/calls.log"_s);
}

QString FakeSystemctl::unitFolder() const
{
    return m_dir.path() + u"/units/"_s;
}
