#pragma once
#include "offline/NkOfflinePaketHazirlayici.h"

#include <functional>

class NkOfflinePaketKaydi;
class TTcpSrvClient;

// The centre's answer to a package request as the gateway hands it over.

// On the main thread: the settings and the request are copied now and the
// connection's line way opened, so the work the worker thread runs reads
// nothing shared.
std::function<void()> nkOfflinePaketIsi(TTcpSrvClient &client, NkOfflinePaketKaydi &kayit,
                                        NkOfflinePaketAyarlari ayarlar);

// At start: what a killed build left in the work and temporary folders goes
// (nothing of an earlier run is ever served).
void nkOfflinePaketArtiklariniSil(const NkOfflinePaketAyarlari &ayarlar);
