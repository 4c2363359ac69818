#pragma once
#include <QTextStream>

// Writes "dataservice_db_ratio=" and its rounds, or why it was skipped.
void dataServiceDbRatio(QTextStream &out);
