#pragma once

class TNkAdminStore;

// The program's switches kept in the administrator store.
struct NkAdminSwitches
{
    bool ProgVersCont = true;    // PROGVERSCONT: compare the suite programs' versions
    bool EDefterDuzenle = false; // EDEFTEREDIT: e-ledger fields stay editable
    bool OfflineLog = false;     // OFFLINELOG: log of the offline data sending
    bool DebugMode = false;      // DEBUGMODE: trace of the offline package builder
};

// The switches of this process.
NkAdminSwitches &nkAdminSwitches();

// Registers the switches with the store (booleans kept in its file);
// their values are loaded from the file when the store has one.
void RegisterAdminSwitches(TNkAdminStore &store, NkAdminSwitches &switches = nkAdminSwitches());
