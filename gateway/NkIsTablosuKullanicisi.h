#pragma once
#include <QtGlobal>

// A user number for the per-user work tables (PTMP_...) of the data service
// and the franchise export: 900,000,000 plus a counter, a range no personnel
// key reaches, different on every call (safe on any thread).
qint64 nkIsTablosuKullanicisi();
