#pragma once
#include "core/db/NkAdConnection.h"
#include "core/files/DatabaseLayout.h"

#include <QString>

// Before a branch receives it must have sent everything: the exchange form
// asks every company-year's ERP database for unsent records and, for the
// user's branches, for open restaurant bills.
struct NkOfflineOnKontrolSonucu
{
    bool gonderimGerekli = false; // some company has records to send first
    bool acikAdisyon = false;     // the last company examined has open bills
};

struct NkOfflineOnKontrolAyarlari
{
    NkLayoutSettings layout;
    QString driver = QStringLiteral("IB");
    // The branch's connection parameters ("Database" is set per database)
    // and its company database.
    NkConnectionParams params;
    QString sirketVeritabani;
    // The user typed into the form: their branches' bills are counted.
    QString kullanici;
};

NkOfflineOnKontrolSonucu nkOfflineOnKontrol(const NkOfflineOnKontrolAyarlari &ayarlar);

// The count of unsent records of an ERP database, one statement.
QString nkOfflineGonderilmemisSql();
