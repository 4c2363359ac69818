#pragma once
#include <QList>
#include <QString>
#include <utility>

// The whole-number columns a new company row starts with; the company
// dataset and the older products' company transfer both give them.
const QList<std::pair<QString, int>> &nkSirketYeniKayitDegerleri();
