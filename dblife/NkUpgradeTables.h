#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One line of an upgrade table list: the table, and for a mapped entry the
// target columns with the source expression each takes its value from (one
// source column, or a date and a time column joined by "+").
struct NkUpgradeEntry
{
    QString table;
    QStringList targetColumns;
    QStringList sourceExpressions;

    // "TABLE" or "TABLE[T1,T2][S1,S2+S3]".
    static NkUpgradeEntry Parse(const QString &line);
    bool operator==(const NkUpgradeEntry &) const = default;
};

// FDBHolder: the tables copied from the previous version per database kind,
// items in the order "IK", "OM", "GM", "IM", "D2", "SRK", "SRK_GENEL", "D1".
// A line beginning with "//" is passed over.
const QList<QPair<QString, QStringList>> &nkUpgradeTableLists();
// The parsed entries of a kind, comment lines left out.
QList<NkUpgradeEntry> nkUpgradeEntries(const QString &kind);

// Rows per batch of the generic copy: LIMIT of "UpgLimit.txt" in the program
// folder when it is a positive number, else 100.
int nkUpgradeLimit(const QString &programFolder);
