#pragma once
#include "organisation/NkAktarimCalismasi.h"

class TD_Genel;
class TNkGenelCmp;

// The import's environment in the running program: the current layout and
// installed programs, the general-ledger program's MUHKODU.ini beside this
// program, and the structure update of the new year's general-ledger database.
NkAktarimOrtami nkAktarimOrtami(TNkGenelCmp &genel, TD_Genel &modul);
