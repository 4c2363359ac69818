#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// Class-less routines every part of the program calls: error explanations,
// small path and folder routines, the branch-installation test.

// Structure versions of the four module databases, and of the documents one.
inline const QString OnMuhasebeDBSurum = QStringLiteral("137");
inline const QString GMuhasebeDBSurum = QStringLiteral("41");
inline const QString IMuhasebeDBSurum = QStringLiteral("11");
inline const QString IKaynakDBSurum = QStringLiteral("34");
inline const QString Dosya2DBSurum = QStringLiteral("2");

// User-facing explanation of a database or system error text; empty when
// none applies.
QString HataAciklamasi(const QString &hataMetni);

// Turkish letters replaced by their plain Latin forms.
QString TurkceHarfCevir(const QString &metin);

// Day + "." + English month abbreviation + "." + four-digit year (5.Mar.2014);
// empty for a date-time that is not set.
QString TarihMetni(const QDateTime &tarih);

// When the new root, trimmed, is not empty and the path has a "/", the part
// before its first "/" becomes the new root (a server's folder mapped to a share).
QString YolKokDegistir(const QString &yol, const QString &yeniKok);
// Folder + name with one "/" between them.
QString DizinBirlestir(const QString &klasor, const QString &ad);
// Names of the subfolders of a folder.
QStringList AltDizinler(const QString &klasor);
// True when a subfolder of the path's folder has a name that begins with the
// path's last name part (case-sensitive).
bool DosyaVarMi(const QString &yol);

// True on a branch installation (setting OL_MODE).
bool OfflineMod();

// Title of the shop-floor web application, translated.
QString OIProgramAdi();
