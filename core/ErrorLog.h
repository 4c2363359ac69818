#pragma once
#include <QDateTime>
#include <QString>

// The program's error log "Error_Stack.Ini" and the time stamp its lines and
// the SQL trace carry.

// Opens the log for appending; a file above 20,000,000 bytes is started anew.
// Without a path: "Error_Stack.Ini" in the program's settings folder.
void HataLogAc(const QString &filePath);
void HataLogAc();
void HataLogKapat();
bool HataLogAcik();

// Appends the line "date-time : text" in the ANSI code page of the suite's
// programs (Windows-1254) and flushes it; never raises.
void HataLogYaz(const QString &metin);

// Short date and long time, as the log lines carry them.
QString nkLogTimestamp(const QDateTime &when = QDateTime::currentDateTime());
