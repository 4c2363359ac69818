#pragma once
#include "platform/FolderLock.h"

#include <QString>
#include <QStringList>
#include <memory>

// One protocol for the runs that work on a company's folder and its
// databases, in this program or another on the same data folder: each takes
// its company's folder lock (shared; exclusive for the removal) naming itself,
// and a refusal names the run that holds.

// A refusal's line for a hold file that a live run holds: that run's line, or,
// when it cannot be read, the file with what to do.
QString nkHolderLine(const QString &file, const QString &line);

// What a refusal says of a folder lock it could not have: a line per holder,
// or the folder with the system's reason when it could not be locked at all.
QStringList nkLockRefusal(const platform::FolderLock &lock);

// The lines of the runs of other programs that hold the folder's lock now:
// what a refusal for an attachment adds, since a service's attachment (a
// backup's) names no program.
QStringList nkFolderRuns(const QString &folder);

// The folder lock of a company's folder for `run`; raises "Şirket klasörü
// kullanımda : <folder>" with nkLockRefusal's lines when it cannot be had.
std::unique_ptr<platform::FolderLock> nkCompanyLock(const QString &folder, platform::FolderLock::Kind kind,
                                                    const QString &run);

// The company's folder of a year's database ("<company>/<year>/<file>"), empty
// for a database of no year (the company and file databases).
QString nkCompanyFolderOf(const QString &database);
