#pragma once
#include "web/NkWebPage.h"
#include "web/NkWebSession.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// A page of a session without a server, for what controls render and queue.
struct ControlPage
{
    NkWebSession session{QByteArrayLiteral("TESTSESSION"), nullptr, {}};
    NkWebPage page{session, QStringLiteral("TestPage")};

    // The scripts queued since the last rendering, and nothing left queued.
    QStringList TakeScripts()
    {
        const QStringList scripts = page.QueuedScripts();
        page.RenderAsync();
        return scripts;
    }
    // A whole page: its HTML; the scripts it runs at load are in it.
    QString Whole() { return QString::fromUtf8(page.RenderFull()); }
    // The answer to a callback: its scripts.
    QStringList AsyncScripts()
    {
        QStringList scripts;
        for (const auto &script : page.RenderAsync().value(QStringLiteral("scripts")).toArray())
            scripts.append(script.toString());
        return scripts;
    }
};
