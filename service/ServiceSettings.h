#pragma once
#include "core/db/DatabaseType.h"

#include <QByteArray>
#include <QString>

// What the service reads from the two files the main program writes into its
// settings folder, with the service's reading rules applied.
struct NkServiceConfig
{
    int databaseType = 0; // DATABASETYPE; 0 when it is no whole number
    QString userName;     // DBUSERNAME
    QString password;     // DBPASSWORD
    QString collation;    // DBCOLLATION
    QString charSet;      // DBCHARSET
    QString instance;     // DBINSTANCE
    bool unicode = false; // DBISUNICODE is exactly "True"
    QString osAuthent;    // DBOSAUTHENT
    quint16 port = 3095;  // PORTNO
    QString pathAddition; // DBPATH_ADDITION
    QString aliasAddition; // DBALIAS_ADDITION, trimmed (the layout puts "_" after it)
    // PKSrv_DBVers.Ini
    QString onMuhasebeDBVer, gMuhasebeDBVer, iMuhasebeDBVer, iKaynakDBVer;
};

inline constexpr quint16 ServisVarsayilanPortu = 3095;

// The settings file's bytes: its first line, markers undone, the key
// subtracted, then read as NAME=value lines of the suite's code page.
void nkReadServiceSettings(const QByteArray &fileContent, const QByteArray &key, NkServiceConfig &config);
// The version file's plain NAME=value lines.
void nkReadServiceVersions(const QByteArray &fileContent, NkServiceConfig &config);
