#pragma once
#include "core/db/DatabaseType.h"
#include "dblife/StructureScript.h"

#include <QString>

// The structure holders the program carries, made from the descriptions in
// its resources.

// The company database's holder: "SirketStrFB" or "SirketStrMS".
NkScriptHolder SirketStr(TDatabaseType engine);
// The file database's holder: "StrDosya_FB" or "StrDosya_MS".
NkScriptHolder StrDosya(TDatabaseType engine);
// Right codes moved forward as the company database reaches a version: each
// line "old,codes|new,codes", or new codes alone for every rights row.
NkScriptHolder SirketYetki();
// A module database's holder by name ("StrON", "StrON_FB" ... "StrDosya2_MS");
// NkError for another name.
NkScriptHolder nkModuleHolder(const QString &name);
