#pragma once
#include "core/files/DatabaseLayout.h"
#include "shell/YilBaglantisi.h"
#include "shell/MailGonderilenler.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;
class TTcpSrvClient;

// A start of the mail/SMS worker with a job: Tip 1 works the log-in SMS only.
// Client is the gateway connection that asked; the run does not use it.
struct TMailKuyruk
{
    TTcpSrvClient *Client = nullptr;
    int Tip = 0;
};

// A company's mail account as the queue's selection carries it.
struct NkMailHesabi
{
    QString sunucu, gorunenAd, adres, kullanici, parola;
    int port = 0;
    bool ssl = false;
};

// What a run needs besides the company connection, taken on the main thread.
struct NkMailKuyrukAyarlari
{
    NkLayoutSettings yerlesim;
    QString pelmarDBAdi;  // name pattern of the ERP year database
    QString dbKullanici;  // KAYDEDEN of queued automatic SMS
    bool turkceAraYuz = true;
    // The senders; failures come back as the error text.
    std::function<bool(const NkMailHesabi &, const QString &alici, const QString &konu, const QString &govde,
                       QString &hata)> mailGonder;
    std::function<bool(const QString &telefon, const QString &metin, QString &hata)> smsGonder;
    // A status-log line; called on the worker thread, the caller queues it.
    std::function<void(const QString &)> durum;
    std::function<QDateTime()> saat = [] { return QDateTime::currentDateTime(); };
    // The main form's time of the last automatic-SMS pass, moved by the run
    // that makes one; none: the run makes none.
    QDateTime *sonOtomatikSms = nullptr;
};

// One run of the mail/SMS queue: sends the due rows of MAILSMS_KUYRUK, logs
// each done row with a company into its year database before deleting it, and
// marks failures; every second hour it then queues the automatic SMS. Runs on a worker thread with connections of its own, cloned
// from the company connection's parameters. No widgets.
class NkMailKuyrukCalismasi
{
public:
    NkMailKuyrukCalismasi(TNkGenelCmp &genel, TNkAdConnection &sirketDB, NkMailKuyrukAyarlari ayarlar,
                          NkMailGonderilenler &gonderilenler);
    ~NkMailKuyrukCalismasi();

    // Works the queue once, the log-in SMS only for a job with a Tip; then the
    // automatic SMS when their pass is due.
    void KuyruguIsle(const TMailKuyruk *is);

    // The SELECT of the due rows, with the log-in filter when asked.
    static QString SecimSQL(bool sadeceLogin);

private:
    enum class Sonuc { Gonderildi, Bitti, Atlandi, Hata };
    Sonuc gonder(const TNkAdQuery &satir, int &gonderilenMail);
    // Logs (rows with a company) and deletes a done row, as far as still missing.
    void bitir(const TNkAdQuery &satir, NkMailGonderilenler::Eksik eksik);
    bool logYaz(const TNkAdQuery &satir);
    bool sil(qint64 blkodu);
    void hataYaz(qint64 blkodu, const QString &satirMetni, const QString &hata);
    void sorunBildir(const QString &metin);

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_sirketDB;
    NkMailKuyrukAyarlari m_ayarlar;
    NkMailGonderilenler &m_gonderilenler;
    std::unique_ptr<TNkAdConnection> m_baglanti;
    // The company database's identity, the kept keys' owner.
    QString m_kimlik;
    NkYilBaglantisi m_yilBaglantisi;
};

// The sending window of the settings (times of day; 00:00 sets no bound). A
// window whose start lies after its end is open across midnight.
bool nkMailSaatAraligiAcik(QTime baslama, QTime bitis, QTime simdi);

// The timer's interval in milliseconds for MAILSMS_INTERVAL minutes: below one
// minute counts as one, and a value too large for a timer waits as long as one can.
int nkMailZamanlayiciAraligi(qint64 dakika);
