#pragma once
#include <QString>

class NkDataSet;

// Adds one line to the statement of a list form's query: a work table's
// NK_SQL or a query's SQL. False for a dataset of any other kind.
bool nkAddQueryLine(NkDataSet *query, const QString &line);
