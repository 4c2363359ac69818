/*
 * Numbers run from 900,000,000 to 999,999,998, then start over.
 */
#include "gateway/NkIsTablosuKullanicisi.h"

#include <atomic>

qint64 nkIsTablosuKullanicisi()
{
    static std::atomic<qint64> sayac = 0;
    return 900'000'000 + (sayac++ % 99'999'999);
}
