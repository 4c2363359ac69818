#pragma once
#include "core/db/DatabaseType.h"

#include <QMetaType>

// The engine as a column of data-driven tests, declared once for every test
// source of a program (a unity build compiles several as one).
Q_DECLARE_METATYPE(TDatabaseType)
