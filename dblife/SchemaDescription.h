#pragma once
#include "core/db/DatabaseType.h"
#include "dblife/StructureScript.h"

#include <QString>

// Structure scripts kept as one description for both engines (the commands
// are listed at the top of dblife/scripts/SirketStr.txt and, for what the
// module databases add, dblife/schema/StrON.txt); each holder is made from it.
// Raises NkError on a line it cannot read.

// The statements a description stands for: one engine's, or the engine-neutral
// text of a generic holder, which the token table turns into either.
enum class NkScriptDialect { Generic, Firebird, SqlServer };

struct NkDescriptionOptions
{
    // Each table made by an item gets its generator in that item.
    bool tableGenerators = false;
};

// The engine's holder: items unmarked or marked with the engine ("fb", "ms");
// items marked "generic" and the base structure (item 0) stay out.
NkScriptHolder nkHolderFromDescription(const QString &name, const QString &description, TDatabaseType engine,
                                       NkDescriptionOptions options = {});

// The engine-neutral holder: the items marked "generic", written for the
// token table.
NkScriptHolder nkGenericHolderFromDescription(const QString &name, const QString &description,
                                              NkDescriptionOptions options = {});

// The base structure a new database is created with (item 0), as Firebird
// creation text: each table whole with its generator, then the indexes.
QString nkBaseStructureFromDescription(const QString &description);

// Holders whose items keep their lines as written ("item <n>" heads each).
NkScriptHolder nkHolderFromLines(const QString &name, const QString &text);
