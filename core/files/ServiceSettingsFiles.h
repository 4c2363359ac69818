#pragma once
#include "core/db/DatabaseType.h"

#include <QByteArray>
#include <QString>

// The two files the service program reads at its start, written into the
// settings folder: "PKSrv_DBVers.Ini" (the module databases' structure
// versions, plain) and "PKSrv_Settings.Ini" (the connection settings,
// enciphered as a whole into one line). Both are readable by their owner only.

inline constexpr const char *ServisSurumDosyasi = "PKSrv_DBVers.Ini";
inline constexpr const char *ServisAyarDosyasi = "PKSrv_Settings.Ini";

// The service program beside the main program, and its service.
inline constexpr const char *ServisProgramDosyasi = "MerkanSvc";
inline constexpr const char *ServisAdi = "PelmarControlPanel7";
inline constexpr const char *ServisGorunenAdi = "TORMELIN Pelmar Control Panel 7";

struct NkServiceSettings
{
    TDatabaseType databaseType = dbtFirebird;
    QString userName;
    QString password;
    QString collation;
    QString charSet;
    QString instance;
    bool unicode = false;
    QString port;          // SERVICE_PORT
    QString pathAddition;  // DBPATH_ADDITION
    QString aliasAddition; // DBALIAS_ADDITION
};

// The plain contents, ANSI, every line ended by CR LF (the service reads
// the lines one by one, the last one too).
QByteArray ServisSurumIcerigi();
QByteArray ServisAyarIcerigi(const NkServiceSettings &settings);

// Writes both files into the folder. The settings file is replaced only after
// its new content was deciphered back to the plain lines; otherwise the old
// file stays and NkError says why.
void ServisAyarlariniYaz(const QString &folder, const NkServiceSettings &settings);
