#pragma once
#include <QTextStream>

// Writes "dataservice_keyed_ratio=" and its figures, or why it was skipped.
void dataServiceKeyedRatio(QTextStream &out);
