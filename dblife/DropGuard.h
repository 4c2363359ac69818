#pragma once
#include <QList>
#include <QString>

// Keeps a column, table or table's rows whose data an earlier statement of the
// same item was to copy elsewhere: the drop or delete runs only when that copy
// succeeded.
class NkDropGuard
{
public:
    // A new item begins: earlier copies no longer count.
    void beginItem() { m_unfinishedCopies.clear(); }
    // A data statement (the item's line `line`) that failed or was not run by the mode.
    void copyNotDone(int line, const QString &statement) { m_unfinishedCopies.append({line, statement}); }
    // The unfinished copy that reads what the statement drops; empty when
    // the statement is no such drop or nothing unfinished reads it.
    QString blockingCopy(const QString &statement) const;
    // The item's lines whose copies are unfinished, in the order they came.
    QList<int> unfinishedLines() const;

private:
    struct Copy
    {
        int line;
        QString statement;
    };
    QList<Copy> m_unfinishedCopies;
};
