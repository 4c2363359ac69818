#pragma once
#include "core/db/DatabaseType.h"

#include <QChar>

// What a character typed into the company code becomes on the engine; a null
// character when it is dropped. The code names folders and databases, so only
// ASCII letters and digits stay: Turkish letters lose their marks (upper case
// throughout on SQL Server, case kept on Firebird, where the dotted and
// dotless I cross over); control characters such as Backspace pass.
QChar nkSirketKoduKarakteri(QChar typed, TDatabaseType engine);
