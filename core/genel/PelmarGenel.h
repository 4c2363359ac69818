#pragma once
#include "core/genel/PelmarGenelBase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class NkDataSet;
class TNkAdQuery;
class TNkGenelCmp;
class TSQLHelper;

// What the analysis statements share: amounts in the local currency or in the
// given currency, the period kind of ANALIZGUNBUL, the client's branch
// (subeSart) and extra (ekSart) conditions, and the user's limits (sinirlar:
// branches, cash boxes, rights; empty for the administrator), under which
// alone the client's conditions are tested; each begins with " AND". The
// amounts are rounded to the precision bound to :PRM0.
struct AnalizSecimi
{
    bool yerelPara = true;
    int analizTuru = 0;
    QString ekSart;
    QString subeSart;
    QString dovizKodu;
    QString sinirlar;
};

// Analysis statements of the HTTP data service, one SELECT each, lines joined by CR LF.
class TPelmarGenel : public TPelmarERPBase
{
public:
    // Current-account movement totals per period: ANALIZ, BORC, ALACAK, BAKIYE
    // and BAS (1 debit balance, 2 credit balance, 0 none).
    static QString CariHrAnalizSQL(TNkGenelCmp &genel, const AnalizSecimi &secim);
    // Cheques and bills still open, per maturity period.
    static QString CekSenetAnalizSQL(TNkGenelCmp &genel, const AnalizSecimi &secim);
    // Cash income and expense per period: ANALIZ, GELIR, GIDER, BAKIYE.
    static QString KasaHrAnalizSQL(TNkGenelCmp &genel, const AnalizSecimi &secim);
};

// The values of the procedure STOK_ENVANTER, by parameter.
struct StokEnvanterArgs
{
    qint64 kullaniciNo = 0;     // P0, the rows' USERID
    qint16 p1MaliyetYontemi = 0;
    QString p2StokSart;
    QString p3Tarih1;
    QString p4Tarih2;
    QString p5ParaBirimi;
    int p6 = 0;
    int p7 = 0;
    int p8 = 0;
    int p9 = 0;
    int p11 = 0;
    QString p12SubeSart;
    int p13 = 0;
    int p14 = 0;
    qint16 p15 = 0;
};

class TStokGenel : public TPelmarERPBase
{
public:
    // Fills the user's rows of PTMP_STOK_ENVANTER; with `ac` the query is then
    // opened on them.
    static void StokEnvanteriAc(TNkGenelCmp &genel, TNkAdQuery &query, bool ac, const StokEnvanterArgs &args);
};

// The values of the procedure DEPO_ENVANTERI, by parameter.
struct DepoEnvanterArgs
{
    qint64 kullaniciNo = 0;     // P1, the rows' USERID
    qint16 p2MaliyetYontemi = 0;
    QString p3StokSart;
    QDateTime p4Tarih;
    QString p5;
    int p6 = 0;
    int p7 = 0;
    int p8 = 0;
    QString p9Sart;
    QString p10Sart;
    int p11 = 0;
    QString p12Sart;
    int p13 = 0;
};

class TDepoGenel : public TPelmarERPBase
{
public:
    static void DepoEnvanteriAc(TNkGenelCmp &genel, TNkAdQuery &query, bool ac, const DepoEnvanterArgs &args);
};

// One BONUSHR row; a key not above 0 is drawn from BONUSHR_GEN in the statement.
struct BonusHrSatiri
{
    qint64 blkodu = 0;
    qint64 blcrkodu = 0;
    qint64 blchkodu = 0;
    QDateTime tarihi;
    double borc = 0;
    double alacak = 0;
    QString aciklama;
    QString kaydeden;
    QString degistiren;
    QDateTime degistirmeTarihi;
    QString subeKodu;
    QString entegrasyon;
    int silindi = 0;
    QDateTime kayitTarihi;
};

class TCariGenel : public TPelmarERPBase
{
public:
    // Fills the user's rows of PTMP_CARI_BAKIYE through the procedure CARI_BAKIYE.
    static void CariBakiyeHesapla(TNkGenelCmp &genel, TNkAdQuery &query, qint64 kullaniciNo, const QString &tarihSart,
                                  const QString &ekSart, int p4, int dovizli);
    // Appends the INSERT of one BONUSHR row to `hedef`; the builder is cleared.
    static void BonusHrInsertSQL(TSQLHelper &helper, const BonusHrSatiri &satir, QStringList &hedef);
    // The name of a movement type; the user-defined types 101 to 105 are named
    // by CARIHR_ISTURU_1 to _5 of the ERP settings row.
    static QString IslemTuruAdi(int islemTuru, const NkDataSet *ayar);
};

class TSeriLot : public TPelmarERPBase
{
public:
    static int IzlemeTipi(int deger) { return deger; }
};

class TMRPGenel : public TPelmarERPBase
{
public:
    static int SonuclandiDurumu(int deger) { return deger; }
    static int SonuclandiDegeri(int durum) { return durum; }
};

class TERPNotify : public TPelmarERPBase
{
public:
    static constexpr int ModulSayisi = 22;
    // The reminder module's name; empty for a number outside the list.
    static QString ModulAdi(int modul);
    // The INSERT of one UYARI_HATIRLATMA row, ended by ";", built with the shared builder.
    static QString UyariHatirlatmaInsertSQL(int modul, bool kontrolEt, const QString &personeller, double ekDeger,
                                            int uyariOncesiSure);
};
