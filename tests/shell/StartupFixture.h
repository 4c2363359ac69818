#pragma once
#include "core/NkAppExit.h"
#include "tools/PeImage.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <functional>
#include <memory>

// A program folder "Merkan" in a suite folder that holds the ERP program,
// scripted dialogs, and a recorded exit in place of the real one. Unless it
// is for a first run the folder has its merkan.ini already.
struct StartupFixture
{
    enum Run { FirstRun, LaterRun };
    explicit StartupFixture(Run run = LaterRun) : folder(QStringLiteral("Merkan")), dialogs(ScriptedDialogs::install())
    {
        installProgram(QStringLiteral("erp"), QStringLiteral("ptradedesk7.exe"), QStringLiteral("7.32.01.5"));
        if (run == LaterRun)
            folder.writeFile(QStringLiteral("Settings/Ini/merkan.ini"), "[NkStored]\r\nDB_TYPE=0\r\n");
        previousExit = nkInstallExitHandler([this](int code) { exitCodes << code; });
    }
    ~StartupFixture() { nkInstallExitHandler(std::move(previousExit)); }

    void installProgram(const QString &klasor, const QString &dosya, const QString &surum) const
    {
        QDir().mkpath(folder.suitePath() + klasor);
        QFile file(folder.suitePath() + klasor + u'/' + dosya);
        if (file.open(QIODevice::WriteOnly))
            file.write(nkProgramFileWithVersion(surum));
    }

    QString settingsFile(const QString &name) const { return folder.path() + QStringLiteral("Settings/Ini/") + name; }

    TempProgramFolder folder;
    std::shared_ptr<ScriptedDialogs> dialogs;
    QList<int> exitCodes;
    std::function<void(int)> previousExit;
};

// Runs `action` on the first modal window of that object name once it is
// shown (the start-up opens its dialogs with exec()). The watch ends with the
// returned timer, also when no such window came: it never outlives the
// test's locals the action uses.
template <class Action>
[[nodiscard]] std::unique_ptr<QTimer> whenModalShown(const QString &objectName, Action action)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [timer = timer.get(), objectName, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != objectName)
            return;
        timer->stop();
        action(modal);
    });
    timer->start();
    return timer;
}
