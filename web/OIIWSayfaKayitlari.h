#pragma once

// Registers the log-in, administrator log-in and settings pages, and a
// stand-in for the work-centre page while none is registered.
void nkOIIWSayfalariKaydet();
