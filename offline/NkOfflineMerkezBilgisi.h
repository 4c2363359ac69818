#pragma once
#include <QString>
#include <QStringList>

// What a branch keeps of the centre's log-in reply: how to open the centre's
// databases directly, who logged in, what is installed there and at which
// structure versions, and where its download service listens.
struct NkOfflineMerkezBilgisi
{
    int dbType = 0; // 0 Firebird, 1 SQL Server
    QString userName;
    QString password;
    QString collate;
    QString dbPath;
    QString charSet;
    bool isUnicode = false;
    QString aliasSirket;
    QString aliasOm;
    QString aliasIk;
    QString aliasGm;
    QString aliasIm;
    QString aliasDs;
    QString aliasDs2;
    QString kullaniciAdi;
    QString kullaniciSoyadi;
    QString personelBlKodu;
    QStringList users;
    QStringList terminals;
    QString error;
    bool onMuhasebeYuklu = false;
    bool genelMuhasebeYuklu = false;
    bool beyannameYuklu = false;
    bool isletmeYuklu = false;
    bool demirbasYuklu = false;
    bool ikYuklu = false;
    int onmhDbVer = 0;
    int gmDbVer = 0;
    int idDbVer = 0;
    int ikDbVer = 0;
    QString surum;
    QString dbInstance;
    QString kpVersion;
    bool setupExists = false;
    QString updatePort;
    // Operating-system authentication is never used for the centre's databases.
    static constexpr bool osAuthentication = false;

    // The database administrator logged in when the centre hands back the
    // typed name as its database user.
    bool IsAdministrator(const QString &typedUser) const { return !userName.isEmpty() && userName == typedUser; }
};
