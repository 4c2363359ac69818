#pragma once
#include "core/db/DatabaseType.h"

#include <QDateTime>
#include <QString>

class TTcpSrvClient;

// What one package request is, copied from its connection on the main thread
// before the worker starts; the worker reads nothing else of the connection.
struct NkOfflinePaketIstegi
{
    QString userName;     // USERNAME of the connection's log-in
    QString personelKodu; // PERSONEL.BLKODU as text, empty for the administrator
    QString peerAddress;
    bool dbDosya = false; // the stock pictures asked for
    // The administrator is only the administrator's own log-in.
    bool isAdmin = false;

    // Read on the main thread from the requesting connection; dbUserName:
    // the database administrator's user name.
    static NkOfflinePaketIstegi FromClient(const TTcpSrvClient &client, const QString &dbUserName);
};

// One company of the list while its copy is filled.
struct NkOfflineSirket
{
    qint64 blKodu = 0;
    QString sirketKodu;
    int calismaYili = 0;
    QString yetkiler;   // the user's YETKILER in the company
    QString ekYetkiler; // and EK_YETKILER
    bool subeOrtakCari = false;
    bool stokResim = false;
    // The company keeps its databases in a folder of its own.
    bool veriYoluKul = false;
    QString veriYolu;
    // The user's name as the copy's PERSONEL row has it; list columns are
    // matched against it.
    QString kullaniciAdi;
    // Quoted codes joined by ","; '-1' when the user is listed in no branch.
    QString subeListesi;
    // From the real ERP database's AYAR; the defaults when unreadable.
    QString paraSimgesi;
    int dovizKullan = 0;
    int miktarHassasiyeti = 0;
    int paraHassasiyeti = 0;
};
