#include "service/ServiceInstaller.h"

#include "core/NkErrors.h"
#include "core/files/ServiceSettingsFiles.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemdNotify.h"
#include "service/ServiceUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool hasSwitch(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments) {
        if (argument.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool NkServiceInstaller::asked(const QStringList &arguments)
{
    return hasSwitch(arguments, u"/INSTALL"_s) || hasSwitch(arguments, u"/UNINSTALL"_s);
}

int NkServiceInstaller::run(const QStringList &arguments)
{
    m_silent = hasSwitch(arguments, u"/SILENT"_s);
    try {
        if (hasSwitch(arguments, u"/INSTALL"_s))
            install();
        else
            uninstall();
        return 0;
    } catch (const NkError &e) {
        say(e.message());
    } catch (const platform::ServiceManagerError &e) {
        say(e.message());
    }
    return 1;
}

QByteArray NkServiceInstaller::unitText(const QString &programPath, const QString &programFolder) const
{
    NkServiceUnit unit;
    unit.description = QLatin1StringView(ServisGorunenAdi);
    unit.programPath = QFileInfo(programPath).absoluteFilePath();
    unit.workingDirectory = QDir(programFolder).absolutePath();
    unit.systemUnit = m_manager.scope() == platform::ServiceManager::Scope::System;
    if (unit.systemUnit) {
        const QFileInfo folder(unit.workingDirectory);
        if (folder.ownerId() == 0 || folder.owner().isEmpty())
            throw NkError(
                u"Servis root olarak çalıştırılmaz: %1 klasörünü servisi çalıştıracak kullanıcıya verin."_s.arg(
                    unit.workingDirectory));
        unit.user = folder.owner();
    }
    return unit.text();
}

void NkServiceInstaller::install()
{
    const QString name = QLatin1StringView(ServisAdi);
    m_manager.install(name, unitText(QCoreApplication::applicationFilePath(), platform::programFolder()));
    if (m_manager.scope() != platform::ServiceManager::Scope::User)
        return;
    // A user's manager runs only while the user is logged in, unless lingering is on.
    const auto linger = platform::ServiceManager::runAndWait(u"loginctl"_s, {u"enable-linger"_s});
    if (linger.exitCode != 0)
        say(u"Servis yalnızca kullanıcı oturumu açıkken çalışır: %1"_s.arg(
            QString::fromUtf8(linger.output).trimmed()));
}

void NkServiceInstaller::uninstall()
{
    m_manager.remove(QLatin1StringView(ServisAdi));
}

void NkServiceInstaller::say(const QString &text) const
{
    if (m_silent)
        platform::journalError(u"MerkanSvc: "_s + text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
