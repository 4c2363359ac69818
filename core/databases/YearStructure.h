#pragma once
#include <QString>

class TNkAdConnection;

// A working year's module databases against the structure this program
// brings them to. A new database gets the base structure; the structure
// update extends it item by item, so a database the update has not reached
// lacks tables and columns every feature that reads a year relies on.

enum class NkYearModule { Erp, GeneralLedger, BusinessLedger, HumanResources, Documents };

// The version the structure update brings a module's databases to.
qint64 nkProgramStructureVersion(NkYearModule module);

// The version an open database stands at (VERSION_ID_GEN through GEN_IDT, on
// either engine); 0 when it has none.
qint64 nkStructureVersion(TNkAdConnection &connection);

// Empty when the open database of the company's year stands at the program's
// structure (or beyond it); otherwise the message naming the company, the
// year, the database and the structure update that brings it there.
QString nkYearStructureBehind(TNkAdConnection &connection, NkYearModule module, const QString &sirketKodu,
                              const QString &calismaYili);

// The same check, raising NkError with that message.
void nkRequireYearStructure(TNkAdConnection &connection, NkYearModule module, const QString &sirketKodu,
                            const QString &calismaYili);
