#pragma once
#include "core/db/DatabaseType.h"

#include <QList>
#include <QString>

class TNkAdConnection;
class TNkGenelCmp;

// Where a structure update stopped: the item, the last of its lines whose
// work is committed, and the item's lines whose copies did not succeed (their
// drops are held back). The row is written in the transaction of that line's
// work, so a run killed inside an item goes on at the next line instead of
// running the item's data moves and creations again, and holds back the same
// drops. The row's table lives only while a holder is being applied.
class NkUpdateProgress
{
public:
    // The table's name: while it stands, a run has begun the holder.
    static const QString Table;

    NkUpdateProgress(TNkGenelCmp &genel, TNkAdConnection &connection, TDatabaseType engine);

    // Makes the table (and its one row) when missing and reads where an
    // earlier run stopped.
    void open();
    bool isOpen() const { return m_open; }
    // The index of the item's first line to run: past the last done when a
    // run stopped inside this item.
    int firstLine(qint64 item) const;
    // The lines of unfinished copies recorded for the item when a run stopped inside it.
    QList<int> unfinishedCopies(qint64 item) const;
    // Records the line as done, with the item's unfinished copies so far, in
    // the connection's current transaction; the caller commits it with the
    // line's work. Nothing while not open.
    void lineDone(qint64 item, int line, const QList<int> &unfinishedCopies);
    // Drops the table once the holder is done; a refused drop leaves it, its
    // row naming an item the version has passed.
    void close();
    // A run killed after its last item's version was written, before the
    // table went, leaves the table to the next run, which has no item to run:
    // dropped here unless its row names an item still ahead of `version`.
    void dropPassed(qint64 version);

private:
    // Whether the catalog rows named ("RDB$RELATIONS WHERE ...") exist.
    bool firebirdHas(const QString &catalogRows);

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_connection;
    TDatabaseType m_engine;
    bool m_open = false;
    qint64 m_stoppedItem = 0;
    int m_stoppedLine = -1;
    QList<int> m_stoppedCopies;
};
