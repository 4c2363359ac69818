#pragma once

// Which main programs of the suite are installed beside this one. The main
// form fills it at start; a year's module databases are created for these.
struct NkInstalledModules
{
    bool OnMuhasebeYuklu = false;    // ERP
    bool GenelMuhasebeYuklu = false; // general ledger
    bool IsletmeYuklu = false;       // business ledger
    bool IKYuklu = false;            // human resources
};

NkInstalledModules &nkInstalledModules();
