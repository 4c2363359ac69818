#pragma once
#include <QStringList>
#include <QTextStream>

// Writes "dataservice_db_ratio=" and its rounds, or why it was skipped.
void dataServiceDbRatio(QTextStream &out);
// The company ABC with its year 2024 under `folder`, the branches MERKEZ
// (open to all), DEPO (ALI's) and UZAK (not ALI's), and ALI with the PO right.
QStringList dataServiceBenchCompanyRows(const QString &folder);
