#pragma once
#include "tests/organisation/RolloverSite.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <tuple>

// What the document, ledger and whole-roll tests put into a 2024 year and
// expect of 2025, the last transaction date being 31.12.2024.

const QString before = QStringLiteral("'1.6.2024'");
const QString after = QStringLiteral("'5.1.2025'");

// A document head: its columns and whether it stays at the default options
// and at the other choice of every option.
struct Head
{
    QString name;
    QString table;
    qint64 key;
    QString columns;
    QString values;
    bool keptDefault;
    bool keptOther;
};
QList<Head> heads();
// The detail tables of each head: table, the column naming the head, head table.
const QList<std::tuple<QString, QString, QString>> &details();
// The heads, a detail row of each for each detail table (and one of a head
// that never existed), change-log rows, reservations and a generator.
QStringList sourceDocuments();
// Rows the attached documents' lookups find.
QStringList lookedUpRows();
// Attached documents: key, link code, kept at the default options.
const QList<std::tuple<int, QString, bool>> &documents();

QStringList generalLedger();
// Inventory type and carried VAT; two inventory rows (one of an account the
// chart lacks) and the chart's one account.
QStringList businessLedger(const QString &type, int vat);
QStringList humanResources();
// The business ledger's opening lines as text.
extern const QString openingLines;

QStringList rolloverColumn(RolloverSite &site, const QString &path, const QString &sql);
QStringList rolloverRows(RolloverSite &site, const QString &path, const QString &table);
// The rows (as text) whose key is listed.
QStringList rowsWithKeys(const QStringList &all, const QStringList &keys);
// The heads kept as they were and no other, their detail rows identical, no
// detail row left without its head (QTest failures).
void compareDocuments(RolloverSite &site, const QString &company, bool defaults);
