#pragma once
#include <QList>
#include <QString>

// A row, column or table an engine transfer could not move as it stands.
struct NkTransferProblem
{
    QString table;
    QString key;    // BLKODU of the row, empty for a whole table or column
    QString column; // empty when no one column is to blame
    QString reason;

    bool operator==(const NkTransferProblem &) const = default;
};

// Writes the list as "DBTransfer.Log" lines (table, key, column, reason,
// tab-separated) into the file, readable by its owner only; raises NkError
// when the file cannot be written.
void nkWriteTransferLog(const QString &path, const QList<NkTransferProblem> &problems);
