#pragma once
#include "core/db/DatabaseType.h"

#include <QString>

// The last rule of the translation on both engines: "#001" ... "#005" pairs
// become the engine's form of the enclosed expression, and "#00n#label#00n"
// takes a copy of the expression an earlier "!00n!label...!00n" defines.
QString nkReplaceDateMarkers(const QString &text, NkDialect dialect);
