#pragma once

// Registers, in place of the log-in page, a page with one of each edit, a
// question dialog and a page header, whose events the label OLAYLAR lists.
void nkKontrolDenemeSayfasiKaydet();
