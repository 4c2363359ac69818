#pragma once
#include "tests/support/ErpVersionedDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Rows in a working year's ERP database, one per case, in every table with a
// branch-code column: the code columns hold the case's code and the price
// lists' GECERLI_SUBELER the case's list (a null QVariant is NULL). Columns a
// table requires get values of their type.
struct ErpCase
{
    QVariant code;
    QVariant list;
};

void erpFill(const QString &file, const QList<ErpCase> &cases);

// Every branch-code column as "TABLE.COLUMN=<value>;<value>..." in row order,
// NULL shown as "<null>".
QStringList erpValues(const QString &file);
// The same as erpValues would read them when the rows hold these cases.
QStringList erpExpected(const QList<ErpCase> &cases);
