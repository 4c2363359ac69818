#pragma once
#include "core/NkErrors.h"
#include "core/db/DatabaseType.h"

#include <QList>
#include <QString>
#include <optional>

class TNkAdConnection;
class TNkGenelCmp;

// Whether the server's message says the database itself is damaged (an
// internal consistency check, a bugcheck, a record of the wrong length): a
// record it cannot read that way gives way, while any other failure (a lost
// connection, a lock) says nothing about the record and stops the run.
bool nkIsServerDamage(const QString &errorText);

// The row is held by another attachment past the lock time-out: the run
// cannot record its lines, so it ends with the server's lock error instead of
// counting every further line as failed.
class NkUpdateProgressLocked : public NkError
{
public:
    using NkError::NkError;
};

// Where a structure update stopped: the item, the last of its lines whose
// work is committed, the item's lines whose copies did not succeed (their
// drops are held back) and how many commands of the update were not run so
// far, earlier items and holders included. The row is written in the
// transaction of that line's work, so a run killed inside an item goes on at
// the next line instead of running the item's data moves and creations
// again, holds back the same drops and names the same commands not run at its
// end. The row's table lives while a database's update runs, or while the
// update form's run over many databases lasts, until its final text.
class NkUpdateProgress
{
public:
    // The table's name: while it stands, a run has begun the holder.
    static const QString Table;

    NkUpdateProgress(TNkGenelCmp &genel, TNkAdConnection &connection, TDatabaseType engine);

    // Makes the table (and its one row, counting `failures` commands not run)
    // when missing and reads where an earlier run stopped.
    void open(int failures);
    bool isOpen() const { return m_open; }
    // The index of the item's first line to run: past the last done when a
    // run stopped inside this item.
    int firstLine(qint64 item) const;
    // The lines of unfinished copies recorded for the item when a run stopped inside it.
    QList<int> unfinishedCopies(qint64 item) const;
    // The commands not run the row counts; none from a row an older build
    // left, which kept no count.
    std::optional<int> recordedFailures() const { return m_stoppedFailures; }
    // Records the line as done, with the item's unfinished copies so far and
    // the update's commands not run, in the connection's current transaction;
    // the caller commits it with the line's work. Nothing while not open.
    // Raises NkUpdateProgressLocked when another attachment holds the row.
    void lineDone(qint64 item, int line, const QList<int> &unfinishedCopies, int failures);
    // Drops the table once the update is done; a refused drop leaves it, its
    // row naming an item the version has passed.
    void close();
    // Drops the table whatever its row holds; its error reaches the caller.
    void discard();
    // A run killed after its last item's version was written, before the
    // table went, leaves the table to the next run, which has no item to run:
    // opened here, and dropped when `runEnds` unless its row names an item
    // still ahead of `version`. What keeps it from opening reaches the caller.
    void dropPassed(qint64 version, bool runEnds);
    // Drops the table when it stands, whatever its row holds: the run that
    // kept it past the database's update has shown its final text. What the
    // server refuses reaches the caller.
    void release();

private:
    bool tableStands();
    // Whether the catalog rows named ("RDB$RELATIONS WHERE ...") exist.
    bool firebirdHas(const QString &catalogRows);
    // Makes the table, or brings one an older build made up to the columns
    // this build reads; whether its row keeps the count of commands not run.
    bool makeTable();

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_connection;
    TDatabaseType m_engine;
    bool m_open = false;
    bool m_countsFailures = false;
    qint64 m_stoppedItem = 0;
    int m_stoppedLine = -1;
    QList<int> m_stoppedCopies;
    std::optional<int> m_stoppedFailures;
};
