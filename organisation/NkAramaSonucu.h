#pragma once
#include <QtGlobal>

// BLKODU of the row chosen in the last company or personnel search; 0 when
// the dialog closed without a choice. Each search resets it when shown.
extern qint64 AramaBLKODU;
