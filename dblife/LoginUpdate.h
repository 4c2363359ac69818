#pragma once
#include "dblife/StructureScript.h"

#include <functional>

#include <QStringList>

class NkDataSet;
class TNkAdConnection;
class TNkGenelCmp;

// The company and file databases' own structure, brought up to the program's
// version by the login each time it connects.

// One database (VeritabaniGuncelle): the items of the holder above its
// version, each followed, before its version is written, by `beforeVersion`
// with the version it leaves and the one it reaches (a run killed before the
// version is written calls it again for the item at the next log-in, so it
// must only add what is missing); then, when anything was applied, the server
// functions and the part's procedures ("sirketdb", "dosyadb"). Settings come
// from the general component; the lines are logged in "<part>.Log" of
// `logFolder` (ending in "/"; empty: the engine's update log folder). A version
// that cannot be read raises: applying every item again would repeat its data
// statements. `progress` hears the steps done of those planned, as
// nkUpdateDatabase's does; nothing when the database is at the version.
struct NkLoginUpdateResult
{
    int applied = 0;
    int failures = 0;
    QString logPath;
};
NkLoginUpdateResult nkLoginDatabaseUpdate(TNkGenelCmp &genel, TNkAdConnection &connection,
                                          const NkScriptHolder &holder, const QString &part,
                                          const std::function<void(qint64 from, qint64 to)> &beforeVersion = {},
                                          const QString &logFolder = {},
                                          const std::function<void(int done, int planned)> &progress = {});

// The rights migration items passed when a database moves from one version to
// another: those numbered above `from` up to `to`. A migration item whose
// number has no structure item of its own still runs once the version passes it.
QList<NkScriptItem> nkRightsItemsPassed(const NkScriptHolder &rights, qint64 from, qint64 to);

// Moves the rights of every row of the dataset (PERSONEL_YETKI) forward by the
// lines of one migration item: "old,codes|new,codes" or "new,codes". Codes are
// whole lines of YETKILER; a row gets each code it lacks once, then is posted.
// Returns how many rows changed.
int nkMigrateRights(NkDataSet &personelYetki, const QStringList &lines);
