#pragma once
#include <QList>
#include <QtGlobal>

// The company and personnel searches shown modally. Each answers AramaBLKODU:
// the chosen row's BLKODU, 0 when nothing was chosen.

// With `cokluSecim` the rows are selected several at a time; `secilenler`
// (when given) receives the selected rows' keys in selection order.
qint64 nkPersonelAra(bool cokluSecim, QList<qint64> *secilenler);
qint64 nkSirketAra();
