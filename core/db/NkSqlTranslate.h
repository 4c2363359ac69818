#pragma once
#include "core/db/DatabaseType.h"

#include <QString>
#include <atomic>
#include <functional>

class TNkAdConnection;

// Switches of the dialect translation. TranslateEnabled (default true) holds
// for the calling thread only: a thread that runs native scripts, as the
// re-creation of stored procedures does on a package build's worker, leaves the
// statements of every other thread translated. The other two are process-wide.
extern thread_local bool TranslateEnabled;
extern std::atomic<bool> TranslateUnicode;       // N'' literals and NVARCHAR on SQL Server
extern std::atomic<bool> TranslateUseSequences;  // NEXT VALUE FOR in INSERTs on SQL Server 2012+

// What one translation needs to know besides the text.
struct NkTranslateContext
{
    NkDialect dialect = NkDialect::Firebird;
    bool unicode = false;
    bool useSequences = false;
    // Server major version, asked only when an INSERT draws a key with sequences on.
    std::function<int()> serverMajorVersion;
};

// Rewrites the program's Firebird-flavoured SQL and its "#00n" markers for the
// dialect, in its code only: quoted literals, double-quoted identifiers and
// comments come out as written. Raises NkError only for a "#" before a generator call in an INSERT
// on SQL Server that is not followed by a digit.
QString nkTranslateSql(const QString &text, const NkTranslateContext &context);

// The translation under the switches for the connection's engine; returns the
// text unchanged while TranslateEnabled is false on the calling thread.
QString TranslateSQLText(TNkAdConnection *connection, const QString &text);

// Deletes every "#003" of the code, so the text between the marks stays (Firebird queries).
QString nkKeepFirebirdOnlyText(const QString &text);
