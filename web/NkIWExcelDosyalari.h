#pragma once
#include <QString>

class NkWebServer;

// The workbooks the grids export: each made for one session, under a name
// with 128 random bits, downloaded only by that session and removed after
// WEB_EXPORT_KEEP_MINUTES.
namespace NkIWExcelDosyalari {

inline constexpr int WebExportKeepMinutes = 60; // WEB_EXPORT_KEEP_MINUTES
inline const QString Path = QStringLiteral("/ExcelDosyasi");

QString Klasor();
// A new file name for the session's export, kept for it.
QString YeniAd(const QString &sessionId);
// The file of that name when the session made it and it is still kept; empty otherwise.
QString DosyaYolu(const QString &sessionId, const QString &name);
// Removes the exports older than the keeping time.
void EskileriSil();
// The address the browser downloads the export from.
QString Adres(const QString &name, const QByteArray &token);

void Kaydet(NkWebServer &server);

} // namespace NkIWExcelDosyalari
