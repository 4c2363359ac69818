#pragma once
#include "dblife/NkTransferSide.h"

class TNkAdConnection;
class TNkGenelCmp;

// The structure versions an engine transfer compares and reaches: a source
// must stand at the program's version, a new target is brought there through
// the applier before rows arrive, so both hold the same tables and columns.

// The year's module kinds whose programs are installed (ERP, human resources,
// general ledger, business ledger) and the documents, in the order they are copied.
QList<NkTransferKind> nkTransferYearKinds();

// The version the program's holders bring a database of the kind to on the engine.
qint64 nkTransferProgramVersion(NkTransferKind kind, TDatabaseType engine);
// The version an open database stands at (VERSION_ID_GEN); raises when unreadable.
qint64 nkTransferDatabaseVersion(TNkGenelCmp &genel, TNkAdConnection &connection);
// Brings an open target of the kind, on the engine `genel` describes, to the
// program's version; `company` is the target company database the ERP's
// routines read, `sirketBlKodu` their company. Returns the lines that failed
// and the log naming them in `logPath`, a file of `logFolder` (ending in "/";
// empty: the engine's update log folder). Runs at once give each their own folder.
int nkTransferBringToVersion(TNkGenelCmp &genel, TNkAdConnection &target, TNkAdConnection &company,
                             NkTransferKind kind, qint64 sirketBlKodu, QString *logPath,
                             const QString &logFolder = {});
