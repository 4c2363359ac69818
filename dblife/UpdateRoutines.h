#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Pieces of the routines the ERP items call ("CALLPROC=<n>").

// A mail template with its "#TABLE#" field markers rewritten as "TABLE(TABLE)"
// for the tables the templates know; other "#...#" texts stay.
QString nkMailTemplateMarkers(const QString &text);

// The user names whose rights (YETKILER: one code a line, CR LF ended) hold
// the code as a whole line; a code that is only part of a line does not count.
QStringList nkUsersHoldingRight(const QList<QPair<QString, QString>> &userRights, const QString &code);

// The developer access word typed into the update form matches the hash kept
// in the settings (SHA-256 of the lower-cased word, hexadecimal); an empty
// hash matches nothing.
bool nkDeveloperWordMatches(const QString &typed, const QString &storedHash);
QString nkDeveloperWordHash(const QString &word);

// The marker file "../programci_dil_dosyasi.txt" beside the program folder,
// counted in developer builds only.
bool nkDeveloperMarker(const QString &programDizini);
// The marker skips the update's safety questions.
bool nkSafetyChecksSkipped(const QString &programDizini);
