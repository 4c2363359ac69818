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

// The tables of the base structure, by name, in their order.
QStringList nkBaseTablesFromDescription(const QString &description);

// A column an earlier description of ours made as text while the program reads
// it as a date or a number: "retype <T> <C>" in item 0, after the column's add
// line, whose type words (e.g. {"stamp"}) the structure update brings it to.
struct NkRetypedColumn
{
    QString table;
    QString column;
    QStringList type;
};
QList<NkRetypedColumn> nkRetypedColumnsFromDescription(const QString &description);

// Type words of a description ("stamp", "double", "text 20" ...) as the
// engine writes the column's type.
QString nkColumnTypeText(const QStringList &typeWords, TDatabaseType engine);

// Holders whose items keep their lines as written ("item <n>" heads each).
NkScriptHolder nkHolderFromLines(const QString &name, const QString &text);
