/*
 * Builds structure holders from text resources. Each public function finds the resource, reads it
 * through resourceText and hands the text to a parser for descriptions or plain lines. Nothing is
 * cached, so each call reads and parses again. The module functions find their resource through
 * nkModuleSchemas, by holder name or by creation part.
 */
#include "dblife/StructureHolders.h"

#include "core/NkErrors.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/SchemaDescription.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A resource that does not open raises instead of giving empty text, which the callers would take
// for a description with nothing in it.
QString resourceText(const QString &path)
{
    QFile file(u":/dblife/"_s + path);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"Yapı betiği okunamadı: %1"_s.arg(path));
    return QString::fromUtf8(file.readAll());
}

// An engine other than SQL Server gets "FB". The separator is the caller's because the two holder
// families differ: SirketStrFB has none, StrDosya_FB has an underscore.
QString engineSuffix(TDatabaseType engine, const QString &separator)
{
    return separator + (engine == dbtSQLServer ? u"MS"_s : u"FB"_s);
}

} // namespace

NkScriptHolder SirketStr(TDatabaseType engine)
{
    return nkHolderFromDescription(u"SirketStr"_s + engineSuffix(engine, {}), resourceText(u"scripts/SirketStr.txt"_s),
                                   engine);
}

NkScriptHolder StrDosya(TDatabaseType engine)
{
    return nkHolderFromDescription(u"StrDosya"_s + engineSuffix(engine, u"_"_s),
                                   resourceText(u"scripts/DosyaStr.txt"_s), engine);
}

NkScriptHolder SirketYetki()
{
    return nkHolderFromLines(u"SirketYetki"_s, resourceText(u"scripts/SirketYetki.txt"_s));
}

NkScriptHolder nkModuleHolder(const QString &name)
{
    for (const NkModuleSchema &schema : nkModuleSchemas()) {
        // The three names of a module share one description file. The requested name is passed on
        // with the schema, so the parser can tell which of the three is wanted.
        if (name == schema.genericHolder || name == schema.firebirdHolder || name == schema.sqlServerHolder)
            return nkModuleHolderFromDescription(schema, name, resourceText(u"schema/"_s + schema.file));
    }
    throw NkError(u"Yapı betiği yok: %1"_s.arg(name));
}

namespace {

// The description of the module kind made by the creation part; empty for another part.
QString moduleDescription(const QString &creationPart)
{
    for (const NkModuleSchema &schema : nkModuleSchemas()) {
        if (schema.creationPart == creationPart)
            return resourceText(u"schema/"_s + schema.file);
    }
    return {};
}

} // namespace

// A creation part that no module has is an ordinary case here and gives an empty list, unlike an
// unknown name in nkModuleHolder, which raises.
QList<NkRetypedColumn> nkModuleRetypedColumns(const QString &creationPart)
{
    const QString description = moduleDescription(creationPart);
    return description.isEmpty() ? QList<NkRetypedColumn>() : nkRetypedColumnsFromDescription(description);
}

QStringList nkModuleBaseTables(const QString &creationPart)
{
    const QString description = moduleDescription(creationPart);
    return description.isEmpty() ? QStringList() : nkBaseTablesFromDescription(description);
}
