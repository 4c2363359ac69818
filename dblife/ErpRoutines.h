#pragma once
#include "dblife/ScriptApplier.h"

#include <functional>

class TNkAdConnection;
class TNkGenelCmp;

// The routines the ERP items call by number ("CALLPROC=<n>"), acting on the
// ERP database being updated.

// Routine 0: the ERP's old warning settings (AYAR) moved into the reminder
// table UYARI_HATIRLATMA; the right-based reminders read the company's users
// from the company database.
void UyariHatirlatmaAktar(TNkGenelCmp &genel, TNkAdConnection &erp, TNkAdConnection &company, qint64 sirketBlKodu);

// Routine 1: the field markers of the mail templates rewritten.
void MailSablonlariniCevir(TNkGenelCmp &genel, TNkAdConnection &erp);

// The routine list in its numbering; the company key is read when a routine runs.
NkRoutineList nkErpRoutines(TNkGenelCmp &genel, TNkAdConnection &erp, TNkAdConnection &company,
                            std::function<qint64()> sirketBlKodu);
