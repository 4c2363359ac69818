#pragma once
#include "core/db/NkSqlTranslate.h"

#include <cstdint>

// The engine and the switches of a translation, picked by one byte.
inline NkTranslateContext fuzzTranslateContext(uint8_t byte)
{
    NkTranslateContext context;
    context.dialect = byte & 1 ? NkDialect::SqlServer : NkDialect::Firebird;
    context.unicode = byte & 2;
    context.useSequences = byte & 4;
    context.serverMajorVersion = [] { return 16; };
    return context;
}
