#pragma once
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

namespace platform {
class FirebirdServiceConnection;
}

// A database or backup file is built beside the one it replaces and swapped
// in at the end, so a failure leaves the original as it was.

// Path of the file built beside `path`.
QString nkBesideFile(const QString &path, const QString &suffix);
// Renames `from` over `to` in one step; raises naming both when that fails.
void nkReplaceFile(const QString &from, const QString &to);
// Renames `from` to `to`, which must not exist yet; raises naming both when
// that fails.
void nkPutFileInPlace(const QString &from, const QString &to);
// Copies a database file that nobody has open with its mode and group, so the
// server opens the copy as it opens the original; raises naming the file.
void nkCopyDatabaseFile(const QString &from, const QString &to);
// Removes a file a stopped run made, with what was being built beside it
// (its name followed by ".*tmp"); raises when the file stays.
void nkRemoveWithBuilds(const QString &path);
// Removes a file left from an earlier attempt; raises when it cannot.
void nkRemoveStaleFile(const QString &path);
// Whether the server has the database open.
bool nkAttachedOnServer(platform::FirebirdServiceConnection &service, const QString &database);
// Raises "Veritabanı kullanımda" when it has.
void nkRequireDetached(platform::FirebirdServiceConnection &service, const QString &database);
// Raises "Veritabanı kullanımda" with a line for each attachment the server
// knows of and then each of `others`.
[[noreturn]] void nkRefuseInUse(platform::FirebirdServiceConnection &service, const QString &database,
                                const QStringList &others = {});
// Waits while the server has the database open (it may let go of a file a
// moment after the last detach); "Veritabanı kullanımda" when it still has it
// at the deadline.
void nkWaitUntilDetached(platform::FirebirdServiceConnection &service, const QString &database,
                         const QDeadlineTimer &deadline);
