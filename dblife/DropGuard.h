#pragma once
#include <QString>
#include <QStringList>

// Keeps a column, table or table's rows whose data an earlier statement of the
// same item was to copy elsewhere: the drop or delete runs only when that copy
// succeeded.
class NkDropGuard
{
public:
    // A new item begins: earlier copies no longer count.
    void beginItem() { m_unfinishedCopies.clear(); }
    // A data statement that failed or was not run by the mode.
    void copyNotDone(const QString &statement) { m_unfinishedCopies << statement; }
    // The unfinished copy that reads what the statement drops; empty when
    // the statement is no such drop or nothing unfinished reads it.
    QString blockingCopy(const QString &statement) const;

private:
    QStringList m_unfinishedCopies;
};
