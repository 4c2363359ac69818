#pragma once

// Registers the log-in, administrator log-in, settings and work-centre
// pages; a work-centre page registered before (a test's) stays.
void nkOIIWSayfalariKaydet();
