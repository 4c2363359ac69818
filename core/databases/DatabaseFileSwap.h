#pragma once
#include <QDeadlineTimer>
#include <QString>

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
// Removes a file left from an earlier attempt; raises when it cannot.
void nkRemoveStaleFile(const QString &path);
// Whether the server has the database open.
bool nkAttachedOnServer(platform::FirebirdServiceConnection &service, const QString &database);
// Raises "Veritabanı kullanımda" when it has.
void nkRequireDetached(platform::FirebirdServiceConnection &service, const QString &database);
// Waits while the server has the database open (it may let go of a file a
// moment after the last detach); "Veritabanı kullanımda" when it still has it
// at the deadline.
void nkWaitUntilDetached(platform::FirebirdServiceConnection &service, const QString &database,
                         const QDeadlineTimer &deadline);
