#pragma once
#include <QDate>
#include <QString>

// The wizard's options, read from its controls once when the run starts, so
// the module steps never reach into the form.
struct NkDevirSecenekleri
{
    int Yil = 0;             // EditYIL: the working year made
    QDate SonIslemTarihi;    // DateSON; invalid when empty
    bool Yedekle = true;     // CheckBACKUP

    // current accounts
    bool CARI = true, CARIGRUP = true, CARIBAKIYE = true;
    double CARIBKY = 0;
    int BAKIYETIPI = 0, CARIVALOR = 1;
    bool KKVADE = false, CRILKBKY = false;
    QDate IlkBakiyeTarihi; // RxDateEdit1
    bool BNSBKY = true;
    // stock
    int STFY = 6, KUR = 0, STHRK = 0;
    bool STOK = true, STOKBAKIYE = true, STOKGRUP = true, STEKMLY = false;
    // cash, bank, cards
    bool KASA = true, KASABKY = true, KASAGRP = true, BANKA = true, BANKABKY = true, KK = true;
    // documents
    bool IRSALIYE = true, IRSALIYETRS = false;
    QString TEKLIF = QStringLiteral("1,2"), SIPARIS = QStringLiteral("1,5,6");
    bool CSMUS = true, CSKEN = true;
    int SERINO = 0;
    bool BURETIM = true, TUPSU = true, DOVIZ = false;
    int SERVIS = 0;
    QString SERVIS2 = QStringLiteral("1,2,3");
    int MRPEMIR = 0, MRPBAKIM = 0, MRPFASON = 0;
    bool MRPHAM = false;
    // general and business ledger
    bool GMHESPL = true, GMACIK = true, GMKDV = true, GMYANS = true, GMSTOK = true;
    bool IDHESPL = false, IDACIK = true, IDKDV = true;
};

// One row of the company list.
struct NkDevirSirketi
{
    qint64 BLKODU = 0;
    QString KODU;
    QString KISA_ADI;
    bool DURUM = true;
    int KAYNAK_YIL = 0;
    int SUBE_ORTAK_CARI = 0;
    int SUBE_ORTAK_DOVIZHR = 0;
    bool VERIYOLU_KUL = false;
    QString VERIYOLU;
};
