#pragma once
#include "core/db/DatabaseType.h"
#include "core/files/ScriptArchive.h"

#include <QString>
#include <QStringList>
#include <functional>

class TNkAdConnection;
class TNkGenelCmp;

// What the procedure re-creation reads of the installation.
struct NkProcedureSettings
{
    TDatabaseType engine = dbtFirebird;
    QString collation; // DB_COLLATE, for "PXW_TURK"
    QString charset;   // DB_CHARSET, for "WIN1254"
    bool unicode = false;
    QString programDizini; // where "mtsFBPRC.azt" and "mtsMSPRC.azt" lie
    // The in-house machine prefix (eight characters); empty: never matches.
    QString machinePrefix;
    std::function<QStringList(const QString &archive, const QString &part)> archivePart = &ArsivParcaOku;
};

// The archive of the engine's procedure scripts.
QString nkProcedureArchive(TDatabaseType engine);

// Adapts an archive part to the installation's engine, collation, character
// set and Unicode switch, line by line. The collation and character set go
// into DDL, so each must be a plain identifier (NkError otherwise).
void ProsedurScriptiniUyarla(QStringList &script, const NkProcedureSettings &settings);

// Drops (Firebird) and creates again the procedures of the open database from
// the part, keeping the execute grants. An empty Scripts is loaded from the
// archive and adapted; Scripts is empty again afterwards. A script failure is
// shown as a message, never raised; a missing archive raises. A part without
// lines leaves the database's procedures as they are.
void RecreateStoredProcedures(TNkGenelCmp &genel, QStringList &Scripts, TNkAdConnection &Connection,
                              const QString &PartName, const NkProcedureSettings &settings);
