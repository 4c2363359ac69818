#pragma once
#include <QString>

// What the server's full validation (gfix -v -full) says of the database:
// empty when it finds nothing. Validation needs the database to itself, so
// other attachments are waited out first: a killed client's stays until the
// server has noticed it gone, which on a loaded machine takes a while.
QString fullValidationFindings(const QString &database);
