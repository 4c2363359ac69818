#pragma once
#include "core/db/DatabaseType.h"
#include "dblife/StructureScript.h"

#include <QString>

// Structure scripts kept as one description for both engines (the commands
// are listed at the top of dblife/scripts/SirketStr.txt); each engine's
// holder is made from it. Raises NkError on a line it cannot read.
NkScriptHolder nkHolderFromDescription(const QString &name, const QString &description, TDatabaseType engine);

// Holders whose items keep their lines as written ("item <n>" heads each).
NkScriptHolder nkHolderFromLines(const QString &name, const QString &text);

// The company database's holder: "SirketStrFB" or "SirketStrMS".
NkScriptHolder SirketStr(TDatabaseType engine);
// The file database's holder: "StrDosya_FB" or "StrDosya_MS".
NkScriptHolder StrDosya(TDatabaseType engine);
// Right codes moved forward as the company database reaches a version: each
// line "old,codes|new,codes", or new codes alone for every rights row.
NkScriptHolder SirketYetki();
