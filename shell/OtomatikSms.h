#pragma once
#include "core/files/DatabaseLayout.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <utility>

class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;
class NkYilBaglantisi;

// The automatic SMS of the MAIL_SMS_TANIM definitions: birthdays of current
// accounts and of their contact persons, reminders of instalments falling due
// and notices of overdue ones, read from the companies' latest year databases
// and queued in MAILSMS_KUYRUK for a later run of the queue. The send log and
// the queue keep each message from being made twice. Texts from the year
// databases are bound, never written into SQL.
class NkOtomatikSms
{
public:
    // `baglanti` is the worker's company connection, `bugun` the day the
    // messages are for; the queue rows are written by `kaydeden`.
    NkOtomatikSms(TNkGenelCmp &genel, TNkAdConnection &baglanti, NkYilBaglantisi &yilBaglantisi, QString kaydeden,
                  QDate bugun);

    void Uret();

    // A pass is due when at least two whole hours lie between the last one
    // and now; a program that has made none yet makes one.
    static bool Zamani(const QDateTime &sonGecis, const QDateTime &simdi);

private:
    struct Mesaj
    {
        QString modul, modul2;
        qint64 blmaskodu = 0, blmaskodu2 = 0;
        QString telefon, metin;
    };

    void dogumGunleri(const NkCompanyYear &sirket, const QString &sablon, bool yetkililer);
    void taksitler(const NkCompanyYear &sirket, const QString &sablon, const QString &modul, QDate ilk, QDate son);
    void kuyrugaEkle(const NkCompanyYear &sirket, const Mesaj &mesaj);

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_baglanti;
    NkYilBaglantisi &m_yilBaglantisi;
    QString m_kaydeden;
    QDate m_bugun;
};

// A template with its placeholders filled: each placeholder, in the
// interface's language, replaced everywhere, letter case kept, in the order given.
QString nkSablonDoldur(QString sablon, std::initializer_list<std::pair<QString, QString>> degerler);
