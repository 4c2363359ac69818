#pragma once
#include "dblife/SchemaDescription.h"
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

// The columns of the module kind made by that creation part ("pelmardb") that
// an earlier description made as text; none for another part.
QList<NkRetypedColumn> nkModuleRetypedColumns(const QString &creationPart);

// The tables a new database of the module kind made by that creation part
// ("pelmardb") is created with; none for another part.
QStringList nkModuleBaseTables(const QString &creationPart);
