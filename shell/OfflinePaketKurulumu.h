#pragma once

class TAnaF;
struct NkOfflinePaketAyarlari;

// The centre's offline packages on the main form.

// After the first log-in: what a killed build left goes, the register of
// finished packages is made (OFFLINE_PAKET_DAKIKA minutes for a package to
// be fetched) and the form's package hook set; once.
void nkOfflinePaketKur(TAnaF &form);
// What a build copies of the program, read on the main thread.
NkOfflinePaketAyarlari nkOfflinePaketAyarlari(const TAnaF &form);
