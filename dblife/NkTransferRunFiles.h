#pragma once
#include "core/db/DatabaseType.h"

#include <QString>
#include <functional>

// The engine transfer's files in the settings folder and the steps that end a
// transfer either way.

QString nkTransferJournalFile(); // "DBTransfer.Journal"
QString nkTransferLogFile();     // "DBTransfer.Log"

// A copy that ran to its end: the journal goes first (from then on nothing is
// undone), then "merkan_OLD.ini" becomes the kept copy of the source engine's
// settings, replacing an older one.
void nkTransferEnded(const QString &settingsFolder, TDatabaseType sourceEngine);

// Removes what the journal names (SQL Server databases detached first through
// `detachFolder`), folders only when left empty, then puts "merkan_OLD.ini"
// back as "merkan.ini". Raises when a file cannot be removed; the journal and
// the old settings then stay for the next attempt.
void nkTransferUndo(const QString &settingsFolder, const std::function<void(const QString &folder)> &detachFolder);
