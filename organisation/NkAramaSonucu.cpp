/*
 * Gives the shared search result its one definition, starting without a choice.
 */
#include "organisation/NkAramaSonucu.h"

qint64 AramaBLKODU = 0;
