#pragma once
#include <QString>

class NkParams;

// SQL trace: while "sqldebug.txt" stands in the program folder every statement
// (translated, parameters written in) goes to "sqlquery.txt" there; with the
// line ALLSQL=1 statements are appended and the file restarts above
// 20,000,000 bytes, otherwise the file holds the last statement only. Scripts
// are saved as "sqlquery2.txt". Password values never reach the files.

bool nkTraceEnabled();
void nkTraceStatement(const QString &sql, const NkParams &params);
void nkTraceScript(const QString &script);

// The statement as the trace writes it: parameters in place, secrets masked.
QString nkTraceText(const QString &sql, const NkParams &params);

// Writes a failing statement to the error log after the error text, its
// secrets masked as the trace masks them.
void nkLogFailedStatement(const QString &error, const QString &sql);

// A password the trace must never show (the database password).
void nkTraceMaskSecret(const QString &secret);
