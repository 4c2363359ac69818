#pragma once
#include <QString>

// A folder the database server creates databases in (the database folder, a
// company's and a year's folder), created with its parents when absent. When
// the server on this machine runs as another user, each folder made here is
// shared with that user's group (setgid, 02770) so that the server may write
// in it; raises NkError naming the folder and what to do when that is
// refused. Folders that already stand are left as they are.
QString nkEnsureDatabaseFolder(const QString &folder);
