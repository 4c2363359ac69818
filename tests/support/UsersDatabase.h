#pragma once
#include "tests/support/TestDatabase.h"

#include <QByteArray>
#include <QString>

// A database of the user's, standing where a run is to make one before the
// run starts: a table of its own with a row, and no attachment left on it, so
// that the server writes the file no more. Dropped at the end.
class UsersDatabase
{
public:
    // Raises when the server does not let go of it.
    explicit UsersDatabase(const QString &path);

    QString path() const { return m_database.path(); }
    // The file's bytes now.
    QByteArray bytes() const;
    // The bytes it had once made.
    const QByteArray &made() const { return m_made; }

private:
    TestDatabase m_database;
    QByteArray m_made;
};
