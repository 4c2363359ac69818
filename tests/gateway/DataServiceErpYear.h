#pragma once
#include "tests/gateway/DataServiceFixture.h"

#include <QStringList>
#include <memory>

// Company "ABC"'s working year 2024 under `folder`, where the company rows put
// it: the company rows are run, the year's ERP database is made and brought to
// version, then filled with the year rows. The year's connection, open.
std::unique_ptr<TNkAdConnection> dataServiceErpYear(DataServiceFixture &f, const QString &folder,
                                                    const QStringList &companyRows, const QStringList &yearRows);

// Every table's rows and every generator's value of a database: equal before
// and after a request when the request changed nothing.
QStringList erpFingerprint(TNkAdConnection &database);
