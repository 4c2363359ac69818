#pragma once
#include "core/files/DatabaseLayout.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class NkDataSet;
class QThread;
class QTimer;
class TNkAdConnection;
class TNkGenelCmp;

// The franchise sales export: every ten minutes the head office's server of
// the first company with franchise settings is asked whether it wants data;
// when it does, the sales since the day it names and every stock card's
// balances of the company's latest working year are sent to it. A run works
// on a worker thread with connections of its own; the main thread only ticks,
// logs and shows failures.
class TKPFranchise : public QObject
{
    Q_OBJECT
public:
    // The check and the upload, called on the worker with the current row of
    // the franchise company query; they log through LogEkle.
    using Cagri = std::function<void(TKPFranchise &, const NkDataSet &sirket)>;

    static constexpr int Aralik = 600'000;
    static const QString SurumMetni;
    static const QString FranchiseSorgusu;

    explicit TKPFranchise(TNkGenelCmp *genel, QObject *parent = nullptr);
    ~TKPFranchise() override;

    // Status-log lines and failure messages reach the main thread through
    // these (set before Baslat).
    std::function<void(const QString &)> LogYazici;
    std::function<void(const QString &)> HataGosterici;

    // Keeps the arguments; the timer runs when a company has franchise settings.
    void Baslat(TNkAdConnection *sirketDB, const QString &pelmarDBAdi, Cagri kontrol, Cagri gonder,
                const QString &dosyaYolu, const NkLayoutSettings &yerlesim);
    QTimer *Timer() const { return m_timer; }
    // The timer's tick: a new run, unless one still works.
    void TimerTimer();
    // One build and upload without asking the server (the programmer's menu
    // item); false when a run still works.
    bool XMLOlusturCalistir();
    bool Calisiyor() const { return m_tag; }
    qint64 KullaniciNumarasi() const { return m_kullaniciNumarasi; }
    QString DosyaYolu() const { return m_dosyaYolu; }

    // ---- Worker thread
    // The check and the upload at the company's server, as the main form's
    // callbacks run them; they log through LogEkle.
    static void SunucuyaSor(TKPFranchise &franchise, const NkDataSet &sirket);
    static void SunucuyaGonder(TKPFranchise &franchise, const NkDataSet &sirket);
    // What the check's reply asked for.
    void SunucuDurumu(const QString &durum, const QString &gun, const QString &ay, const QString &yil);
    // A status-log line, handed to the main thread.
    void LogEkle(const QString &text);
    // Builds the document on the company's latest year; saves and uploads it
    // when it has rows. Raises NkError on failure, after emptying the work table.
    void XMLOlustur(TNkAdConnection &sirketDB, const NkDataSet &sirket);

Q_SIGNALS:
    // A run ended (main thread).
    void Bitti();

private:
    bool calistir(bool kontrolEt);
    void calisma(bool kontrolEt);
    void hataBildir(const QString &message);
    void hatalariGoster();
    QDate baslangicGunu() const;
    QStringList belge(TNkAdConnection &yil);

    TNkGenelCmp *m_genel;
    std::unique_ptr<TNkAdConnection> m_sablon; // parameters the run's connections copy
    QString m_pelmarDBAdi;
    QString m_dosyaYolu;
    NkLayoutSettings m_yerlesim;
    Cagri m_kontrol;
    Cagri m_gonder;
    QTimer *m_timer = nullptr;
    std::unique_ptr<QThread> m_calisan;
    std::atomic<bool> m_tag = false;
    qint64 m_kullaniciNumarasi = 0;
    QString m_durum, m_gun, m_ay, m_yil;
    QStringList m_bekleyenHatalar;
    bool m_hataGosteriliyor = false;
};
