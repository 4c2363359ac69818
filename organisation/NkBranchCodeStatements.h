#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// A column of the ERP database that holds a branch code.
struct NkBranchCodeColumn
{
    QString table;
    QString column;
    // The column holds a list of codes, each followed by ",".
    bool codeList = false;
};

// Every branch-code column of the ERP database, in the order they are rewritten.
const QList<NkBranchCodeColumn> &nkBranchCodeColumns();

// The statements that replace the branch code eskiKod by yeniKod in every
// branch-code column (Firebird flavour; translated when run). An empty old
// code gives records without a branch the new one; an empty new code takes
// the old one away. In code lists only the old code's own entry changes; an
// empty list gets the new code only when the old code is empty. Codes enter
// as quoted literals and are matched whole, never as patterns.
QStringList nkBranchCodeStatements(const QString &eskiKod, const QString &yeniKod);
