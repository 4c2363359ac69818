#pragma once
#include "core/db/NkDataSource.h"
#include "core/db/NkMemTable.h"
#include "web/NkIWJQGrid.h"

#include <QMap>
#include <QString>
#include <memory>

// A memory table behind a grid: a key column KOD, a text ADI, an integer
// MIKTAR and an amount TUTAR with two decimals, one row per given name (keys 1, 2, ...).
struct GridTestData
{
    TNkMemTable table;
    NkDataSource source;

    explicit GridTestData(const QStringList &names = {}, bool keyed = true);
    void Attach(TNkIWJQGrid &grid);
};

// A grid's column for a field, titled as given.
TNkColumn *addGridColumn(TNkIWJQGrid &grid, const QString &field, const QString &title);
// Parameters of a call as "a=b&c=d".
QMap<QString, QString> gridParams(const QString &text);
