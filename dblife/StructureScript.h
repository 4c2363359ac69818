#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One step of a database's structure: Name is the version it brings the
// database to, Strings its statement and token lines.
struct NkScriptItem
{
    QString Name;
    QStringList Strings;
};

// A named, ascending list of items ("StrON_FB", "SirketStrFB" ...).
struct NkScriptHolder
{
    QString name;
    QList<NkScriptItem> items;

    // The version of the last item, 0 for an empty holder.
    int lastVersion() const { return items.isEmpty() ? 0 : items.constLast().Name.toInt(); }
};
