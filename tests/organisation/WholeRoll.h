#pragma once
#include "tests/organisation/RolloverSite.h"

#include <QString>
#include <QStringList>

// The whole roll: company ABC of a site with every module installed, its 2024
// year holding accounts, stock, documents of every kind, both ledgers, human
// resources and attached documents.

NkInstalledModules everyModule();
void fillWholeRoll(RolloverSite &site);

// Per current account and per stock card: balance and quantity as text.
extern const QString accountBalances;
extern const QString stockQuantities;

// Balances, quantities and every table's row count of each module database
// of the company's year.
QStringList wholeRollFigures(RolloverSite &site, const QString &company, int year);
