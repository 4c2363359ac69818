#pragma once
#include "core/db/DatabaseType.h"
#include "dblife/StructureScript.h"

#include <QString>
#include <span>

// The module databases' structure descriptions (dblife/schema/<file>) and the
// holders and creation part each one makes.
struct NkModuleSchema
{
    QString file;          // "StrON.txt"
    QString genericHolder; // empty: the kind has no engine-neutral holder
    QString firebirdHolder;
    QString sqlServerHolder;
    QString creationPart; // the part of mtsFB.azt / mtsMS.azt
};

std::span<const NkModuleSchema> nkModuleSchemas();

// The holder of the given name made from the kind's description text;
// NkError for a name no kind has.
NkScriptHolder nkModuleHolderFromDescription(const NkModuleSchema &schema, const QString &holderName,
                                             const QString &description);
