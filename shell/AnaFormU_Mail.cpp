// The mail/SMS queue and scheduled-task workers: their timers and their runs
// on threads of their own.
#include "shell/AnaFormU.h"

#include "controls/NkStorage.h"
#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/senders/MailSender.h"
#include "core/senders/SmsSender.h"
#include "core/db/NkKeptConnections.h"
#include "shell/MailGonderilenler.h"
#include "shell/MailKuyrukCalismasi.h"
#include "shell/ZamanliGorevCalismasi.h"

#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Null in three cases: no data module, a closed settings dataset, or no field of that name. The
// helpers below turn null into "off" or midnight.
const NkField *ayarAlani(const char *ad)
{
    TD_Genel *data = TD_Genel::First();
    return data && data->Ayar_Ds->Active() ? data->Ayar_Ds->FindField(QString::fromLatin1(ad)) : nullptr;
}

// Only the value 1 switches a setting on; 0, 2 or a missing field all count as off.
bool ayarAcik(const char *ad)
{
    const NkField *alan = ayarAlani(ad);
    return alan && alan->AsInteger() == 1;
}

// An NkError brings its own QString message; the text of other exceptions is read as UTF-8.
QString mailHataMetni(const std::exception &error)
{
    const auto *nkError = dynamic_cast<const NkError *>(&error);
    return nkError ? nkError->message() : QString::fromUtf8(error.what());
}

QTime ayarSaati(const char *ad)
{
    const NkField *alan = ayarAlani(ad);
    return alan && !alan->IsNull() ? alan->AsDateTime().time() : QTime(0, 0);
}
} // namespace

void TAnaF::TimerMAILTimer()
{
    // not while a run holds the databases: the next tick sends
    if (FMailMesgul || !NkKeptConnections::KeepingAllowed()
        || (!ayarAcik("OTOMATIK_MAIL_GONDER") && !ayarAcik("OTOMATIK_SMS_GONDER")))
        return;
    // No job is passed, so KuyruguIsle gets a null pointer instead of one client's request.
    if (nkMailSaatAraligiAcik(ayarSaati("SMS_BASLAMA_SAATI"), ayarSaati("SMS_BITIS_SAATI"), Saat().time()))
        JvThreadMAILBaslat(nullptr);
}

// Starts one run on its own thread. False means that nothing was started, because a run is active
// or there is no data module, and the job passed in is then destroyed.
bool TAnaF::JvThreadMAILBaslat(std::unique_ptr<TMailKuyruk> is)
{
    TD_Genel *data = TD_Genel::First();
    if (FMailMesgul || !data)
        return false;
    // Stays set until the finish step below, so a second start in between returns false.
    FMailMesgul = true;
    // Made at the first run and kept for later ones. The thread uses a plain pointer to it, so it
    // must not be replaced while a run is active.
    if (!m_mailGonderilenler)
        m_mailGonderilenler = std::make_unique<NkMailGonderilenler>(GenelCmp->DataDizini() + u"MailSmsGonderilen.txt"_s);

    NkMailKuyrukAyarlari ayarlar;
    ayarlar.yerlesim = layoutSettings();
    ayarlar.pelmarDBAdi = m_veritabaniAdlari.PelmarDBAdi;
    ayarlar.dbKullanici = GenelCmp->DBUserName;
    ayarlar.turkceAraYuz = GenelCmp->TurkceAraYuz();
    ayarlar.mailGonder = [](const NkMailHesabi &h, const QString &alici, const QString &konu, const QString &govde,
                            QString &hata) {
        return MailGonder(h.sunucu, h.gorunenAd, h.adres, h.kullanici, h.parola, alici, konu, govde, h.port, h.ssl,
                          hata);
    };
    ayarlar.smsGonder = [turkce = ayarlar.turkceAraYuz](const QString &telefon, const QString &metin, QString &hata) {
        return nkSmsGonder(telefon, metin, hata, turkce);
    };
    ayarlar.durum = [this](const QString &satir) {
        // The run calls this from its own thread; the queued call carries a copy of the line to
        // the form's thread, where the log is written.
        QMetaObject::invokeMethod(this, [this, satir] { LogEkle(satir, false); }, Qt::QueuedConnection);
    };
    ayarlar.saat = Saat;
    // only the one active run touches it
    ayarlar.sonOtomatikSms = &FSonOtomatikSMS;

    // the run's connections are made, used and closed on its own thread
    auto hata = std::make_shared<QString>();
    // std::function needs a copyable callable, so the unique job moves into a shared pointer. The
    // shared hata carries the error text from the thread to the finish step.
    auto work = [genel = GenelCmp, sirketDB = data->Sirket_DB, ayarlar = std::move(ayarlar),
                 gonderilenler = m_mailGonderilenler.get(), is = std::shared_ptr<TMailKuyruk>(std::move(is)), hata] {
        try {
            // a run that holds the databases goes first; one that starts meanwhile waits for this
            const NkKeptConnections::Use kullanim(
                {u"Mail/SMS gönderimi"_s, u"Mail/SMS gönderiminin bitmesi bekleniyor"_s});
            NkMailKuyrukCalismasi(*genel, *sirketDB, ayarlar, *gonderilenler).KuyruguIsle(is.get());
        } catch (const std::exception &error) {
            // rows not reached stay queued for the next run
            *hata = mailHataMetni(error);
            HataLogYaz(*hata);
        }
    };
    isParcacigiBaslat(std::move(work), [this, hata] {
        // Cleared first, so that MailKuyruguBitti may start the next run.
        FMailMesgul = false;
        // the first to meet a server that went away: the user is told, the program ends
        SunucuKoptuMu(*hata);
        if (MailKuyruguBitti)
            MailKuyruguBitti();
    });
    return true;
}

// Runs the first function on a new thread and the second one on the form's thread afterwards,
// since the connection names the form as receiver. The first must catch its own exceptions: one
// that leaves a thread ends the program.
void TAnaF::isParcacigiBaslat(std::function<void()> is, std::function<void()> bitti)
{
    QThread *thread = QThread::create(std::move(is));
    thread->setParent(this);
    connect(thread, &QThread::finished, this, [thread, bitti = std::move(bitti)] {
        // Only schedules the deletion; the thread object lives on until control is back in the
        // event loop, after bitti has run.
        thread->deleteLater();
        bitti();
    });
    thread->start();
}

// Starts the scheduled tasks at most once an hour. After a run at 10:00:00, a tick at 10:59:59
// measures 3599 seconds and returns, while one at 11:00:00 measures 3600 and runs. Before the
// first run the stored time is invalid and the wait is skipped.
void TAnaF::TimerGENELTimer()
{
    const QDateTime simdi = Saat();
    TD_Genel *data = TD_Genel::First();
    if (ZamanliGorevSuruyor || !data || !NkKeptConnections::KeepingAllowed()
        || (FSonZamanliGorev.isValid() && FSonZamanliGorev.secsTo(simdi) < 3600))
        return;
    // The hour counts from the start of a run, and a run that fails uses it up too.
    FSonZamanliGorev = simdi;
    ZamanliGorevSuruyor = true;
    NkZamanliGorevAyarlari ayarlar;
    ayarlar.yerlesim = layoutSettings();
    ayarlar.pelmarDBAdi = m_veritabaniAdlari.PelmarDBAdi;
    ayarlar.durum = [this](const QString &satir) {
        QMetaObject::invokeMethod(this, [this, satir] { LogEkle(satir, true); }, Qt::QueuedConnection);
    };
    ayarlar.saat = Saat;
    auto hata = std::make_shared<QString>();
    isParcacigiBaslat(
        [genel = GenelCmp, sirketDB = data->Sirket_DB, ayarlar = std::move(ayarlar), hata] {
            // The error is only kept here, because a message box may be opened on the form's
            // thread alone.
            try {
                const NkKeptConnections::Use kullanim({u"Zamanlı görev"_s, u"Zamanlı görevin bitmesi bekleniyor"_s});
                NkZamanliGorevCalismasi(*genel, *sirketDB, ayarlar).GorevleriCalistir();
            } catch (const std::exception &error) {
                *hata = mailHataMetni(error);
            }
        },
        [this, hata] {
            ZamanliGorevSuruyor = false;
            if (!hata->isEmpty()) {
                HataLogYaz(*hata);
                // SunucuKoptuMu tells the user about a lost server itself, so the general message
                // is left out then.
                if (!SunucuKoptuMu(*hata))
                    GenelCmp->MesajBilgi(*hata, 1);
            }
            if (ZamanliGorevBitti)
                ZamanliGorevBitti();
        });
}
