/*
 * Runs unattended offline data transfers from the main form and supplies the callbacks through
 * which the offline code reaches it. A run starts from the timer or from a client's request; both
 * end in TimerOfflineOnTimer, which creates the registered form, connects it and lets it send.
 * m_offlineVeriF is set for as long as a run lasts and so bars a second one. A run that gets past
 * that check ends through otomatikOfflineBitti, which releases the form, forgets the client and
 * starts the timer again.
 */
#include "shell/AnaFormU.h"
#include "ui_AnaFormU.h"

#include "controls/NkDBDosya.h"
#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/files/CommonRoutines.h"
#include "core/files/NkAdminSwitches.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "gateway/NkGatewayServer.h"
#include "gateway/TTcpSrvClient.h"
#include "offline/NkOfflineAlim.h"
#include "platform/FirebirdServices.h"
#include "shell/K_OfflineVeriU.h"
#include "ui_K_OfflineVeriU.h"
#include "shell/MerkanIniKeys.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString OtomatikOfflineBaslik = u"Offline Otomatik Veri Gönderimi"_s;

// Gives 0 when there is no data module or the company connection is closed, so callers read "no
// database" as "setting off". The column name goes into the SQL text as it is, so pass fixed names
// and never user input.
int ayarSayisi(TNkGenelCmp &genel, const QString &alan)
{
    TD_Genel *data = TD_Genel::First();
    if (!data || !data->Sirket_DB->Connected())
        return 0;
    return genel.SQLCalistir1(data->Sirket_DB, u"SELECT "_s + alan + u" FROM AYAR"_s, 0, true).toInt();
}

} // namespace

// Reads the interval anew on each call, so calling it again applies a changed setting. Outside
// offline mode it leaves the timer and m_offlineTimerAcik untouched.
void TAnaF::OfflineTimerAyarla()
{
    if (!OfflineMod())
        return;
    const int dakika = ayarSayisi(*GenelCmp, u"OFFLINE_VERIGOND_SURESI"_s);
    // Kept as a field because otomatikOfflineBitti and SunucuAktifAyarla consult it before they
    // start the timer again; an interval of 0 must keep it stopped there too.
    m_offlineTimerAcik = dakika > 0;
    if (!m_offlineTimerAcik) {
        if (m_timerOffline)
            m_timerOffline->stop();
        return;
    }
    if (!m_timerOffline) {
        m_timerOffline = new QTimer(this);
        m_timerOffline->setObjectName(u"TimerOffline"_s);
        connect(m_timerOffline, &QTimer::timeout, this, &TAnaF::TimerOfflineOnTimer);
    }
    m_timerOffline->stop();
    // Minutes to milliseconds: a setting of 15 gives 900,000.
    m_timerOffline->setInterval(dakika * 60'000);
    m_timerOffline->start();
}

// Sends to the client that asked for the run. In a run started by the timer m_offlineIstemci is
// null and the text is dropped.
void TAnaF::OfflineLogGonder(const QString &text)
{
    if (m_offlineIstemci)
        WSocketServer1->Gonder(*m_offlineIstemci, u"EVENT^MKOMUT=OFFLINELOG^MMESAJ="_s + text);
}

void TAnaF::OtomatikOfflineIstegi(TTcpSrvClient &client)
{
    // The refusal goes straight to the new client. OfflineLogGonder would send it to whoever
    // started the run in progress.
    if (m_offlineVeriF) {
        WSocketServer1->Gonder(client, u"EVENT^MKOMUT=OFFLINELOG^MMESAJ="_s
                                           + DilCevir(u"Şu anda devam eden offline veri gönderimi var. Daha sonra tekrar "
                                                      "deneyiniz."_s));
        return;
    }
    // Set before the run starts, because messages sent during it look the client up here. The
    // pointer is borrowed, and otomatikOfflineBitti clears it.
    m_offlineIstemci = &client;
    TimerOfflineOnTimer();
}

void TAnaF::TimerOfflineOnTimer()
{
    if (m_offlineVeriF)
        return;
    // No tick may arrive during a run, and the pause between runs is counted from the end of the
    // last one. Each exit below therefore has to lead to otomatikOfflineBitti, or the timer stays
    // stopped.
    if (m_timerOffline)
        m_timerOffline->stop();
    ui->VeriAlGnder1->setEnabled(false);
    const QString baslik = DilCevir(OtomatikOfflineBaslik) + u" : "_s;
    // One empty value among server, port, user and password is enough to give up before a form is
    // created.
    const bool eksik = MerkanIni::Text(*FSAyar, MerkanIni::OL_SERVER).isEmpty()
                       || MerkanIni::Text(*FSAyar, MerkanIni::OL_PORT).isEmpty()
                       || MerkanIni::Text(*FSAyar, MerkanIni::OL_USER).isEmpty()
                       || MerkanIni::ProtectedText(*FSAyar, MerkanIni::OL_PASS).isEmpty();
    const NkFormRegistry::Factory yeni = NkFormRegistry::Find(u"TK_OfflineVeriF"_s);
    if (eksik || !yeni) {
        LogEkle(baslik + DilCevir(u"Kullanıcı bilgileri eksik olduğu için veri gönderimi yapılamadı."_s), true);
        otomatikOfflineBitti();
        return;
    }
    auto *form = qobject_cast<TK_OfflineVeriF *>(yeni());
    if (!form) {
        otomatikOfflineBitti();
        return;
    }
    // From here on a run counts as active. It is set before BtnBAGLANClick so that a request
    // arriving while the form connects is refused.
    m_offlineVeriF = form;
    // Rethrows the stored exception to sort it by type. Aborts stay silent, and so do errors that
    // SunucuKoptuMu recognises or whose text is "operation aborted"; the other NkError messages
    // are logged.
    const auto hata = [this](const std::exception_ptr &error) {
        try {
            std::rethrow_exception(error);
        } catch (const NkAbort &) {
            // the check already logged it
        } catch (const NkError &e) {
            if (e.message().toLower() != u"operation aborted" && !SunucuKoptuMu(e.message()))
                LogEkle(e.message(), false);
        }
    };
    // An empty text means success and is replaced by the completion message; otherwise the text is
    // the form's own message and is logged as it came.
    connect(form, &TK_OfflineVeriF::IslemBitti, this, [this, baslik](const QString &text) {
        LogEkle(text.isEmpty() ? baslik + DilCevir(u"Veri gönderimi tamamlandı."_s) : text, text.isEmpty());
        otomatikOfflineBitti();
    });
    // Once connected, the data is sent when the button's Tag is 2 after OnKontrol or when
    // OFFLINE_OTM_VERIALMA is 1. OnKontrol has to come first, as the Tag is read after it.
    connect(form, &TK_OfflineVeriF::Baglandi, this, [this, form, hata](bool ok) {
        bool gonder = false;
        if (ok) {
            try {
                form->OnKontrol();
                gonder = form->Form().BtnALVER->property("Tag").toInt() == 2
                         || ayarSayisi(*GenelCmp, u"OFFLINE_OTM_VERIALMA"_s) == 1;
                if (gonder)
                    form->VeriGonder();
            } catch (...) {
                hata(std::current_exception());
                gonder = false;
            }
        }
        // Covers a failed connection, nothing to send and an exception. When sending has begun,
        // the run is left open and IslemBitti ends it.
        if (!gonder)
            otomatikOfflineBitti();
    });
    try {
        form->BtnBAGLANClick();
    } catch (...) {
        hata(std::current_exception());
        otomatikOfflineBitti();
    }
}

// Also called when no form was created; then no ISLEMTAMAM goes out, but the client, the timer and
// the disabled menu item still need the steps below.
void TAnaF::otomatikOfflineBitti()
{
    if (m_offlineVeriF) {
        // This can run inside a signal handler of the same form, so the form is cut off first and
        // deleted later from the event loop. Deleting it directly would destroy the sender during
        // its own signal.
        m_offlineVeriF->disconnect(this);
        m_offlineVeriF->deleteLater();
        m_offlineVeriF = nullptr;
        OfflineLogGonder(u"ISLEMTAMAM"_s);
    }
    // Cleared after ISLEMTAMAM has gone out, since OfflineLogGonder needs the client to deliver
    // it.
    m_offlineIstemci = nullptr;
    if (m_timerOffline && m_offlineTimerAcik)
        m_timerOffline->start();
    KayitliFormlariEtkinlestir();
}

// The callbacks hold this form and the data module by reference, so both must outlive the returned
// object. Settings are read when a callback is called, not when the set is built.
NkOfflineVeriBaglantilari TAnaF::OfflineVeriBaglantilari()
{
    TD_Genel &data = *TD_Genel::First();
    NkOfflineVeriBaglantilari links;
    links.AnaFormBasligi = [this] { return windowTitle(); };
    links.SunucuAktifAyarla = [this](bool active) { SunucuAktifAyarla(active); };
    links.BagliKullaniciSayisi = [this] { return BagliKullaniciSayisi(); };
    links.OfflineLogGonder = [this](const QString &text) { OfflineLogGonder(text); };
    links.LogEkle = [this](const QString &text, bool withTime) { LogEkle(text, withTime); };
    links.GonderimAyarlari = [this, &data] {
        NkOfflineGonderimAyarlari a;
        a.layout = layoutSettings();
        a.kaynakDriver = data.Sirket_DB->DriverName();
        a.kaynakParams = data.Sirket_DB->Params();
        a.dbUserName = GenelCmp->DBUserName;
        a.offlineLog = nkAdminSwitches().OfflineLog;
        a.logKlasoru = GenelCmp->IniDizini() + u"Offline_Log/"_s;
        a.otomatikVeriAl = ayarSayisi(*GenelCmp, u"OFFLINE_OTM_VERIALMA"_s) == 1;
        return a;
    };
    links.VeriDizini = [this] { return NkDatabaseLayout(layoutSettings()).VeritabaniDizini(); };
    // Tries a database on a separate connection with the company's driver and parameters, leaving
    // Sirket_DB as it is. Database is set after the parameters are assigned, or the assignment
    // would overwrite it.
    links.VeritabaniAc = [&data](const QString &database) {
        TNkAdConnection connection;
        connection.SetDriverName(data.Sirket_DB->DriverName());
        connection.Params() = data.Sirket_DB->Params();
        connection.Params().SetValue(u"Database"_s, database);
        connection.Open();
        connection.Close();
    };
    // Other engines get an empty list. For Firebird an empty server becomes localhost and a port
    // is appended after a slash: no server and port 3051 give "localhost/3051".
    links.BagliVeritabanlari = [this, &data]() -> QStringList {
        if (GenelCmp->DatabaseType != dbtFirebird)
            return {};
        const QString server = data.Sirket_DB->Params().Value(u"Server"_s);
        const QString port = data.Sirket_DB->Params().Value(u"Port"_s);
        platform::FirebirdServiceConnection service(
            (server.isEmpty() ? u"localhost"_s : server) + (port.isEmpty() ? QString() : u'/' + port),
            GenelCmp->DBUserName, GenelCmp->DBPassword);
        return service.attachedDatabases();
    };
    links.SqlServerAyarla = [this, &data](NkOfflineAlimAyarlari &a) {
        // Connects first, because MSSQL_MAS is handed over on the next line and the callbacks work
        // through the same data module.
        data.MSSQLMasterBaglan();
        a.sunucu = data.MSSQL_MAS;
        a.aliasEki = layoutSettings().aliasAddition;
        a.veritabanlariniAyir = [&data](const QString &folder) { return data.MSSQLVeritabanlariniAyir(folder); };
        a.dosyaKullaniliyor = [&data](const QString &folder) { return data.MSSQLDosyaKullaniliyorMu(folder); };
        a.veritabaniBagla = [&data](const QString &name, const QString &file) { data.MSSQLVeritabaniBagla(name, file); };
        a.veritabaniVar = [&data](const QString &name) { return data.MSSQLVeritabaniVarMi(name); };
    };
    links.BaglantilariKapat = [this, &data] {
        data.Sirket_DB->Close();
        NkDBResDosya1->Close();
    };
    links.OnKontrolAyarlari = [this, &data] {
        NkOfflineOnKontrolAyarlari a;
        a.layout = layoutSettings();
        a.driver = data.Sirket_DB->DriverName();
        a.params = data.Sirket_DB->Params();
        a.sirketVeritabani = data.Sirket_DB->Params().Value(u"Database"_s);
        return a;
    };
    return links;
}
