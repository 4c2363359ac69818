/*
 * Starts and stops the gateway and the data service together with the timers that depend on them,
 * and sets up the data service's handler and the mail timer. SunucuAktifAyarla is the switch: off
 * stops timers and servers, on restarts them through SunuculariBaslat. That method reports a port
 * clash as a result value and leaves it to the caller how to tell the user. VeriServisiniKur and
 * TimerMAILAyarla read from the shared data module.
 */
#include "shell/AnaFormU.h"

#include "controls/NkStorage.h"
#include "core/db/NkKeptConnections.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "gateway/NkDataService.h"
#include "gateway/NkGatewayServer.h"
#include "gateway/TKPHttp.h"
#include "shell/MailKuyrukCalismasi.h"
#include "shell/MerkanIniKeys.h"

#include <QTimer>

using namespace Qt::StringLiterals;

void TAnaF::SunucuAktifAyarla(bool active)
{
    for (QTimer *timer : {TimerGENEL, TimerYedek, TimerMAIL})
        active ? timer->start() : timer->stop();
    // The offline timer resumes only if its setting allows it, and it may not exist yet. When
    // switched on, the other three start unconditionally.
    if (m_timerOffline)
        active && m_offlineTimerAcik ? m_timerOffline->start() : m_timerOffline->stop();
    if (!active) {
        WSocketServer1->Stop();
        VeriServisi->Stop();
        // what the servers kept open goes with them
        NkKeptConnections::ReleaseAll();
        return;
    }
    const quint16 port = quint16(MerkanIni::Number(*FSAyar, MerkanIni::PORT, 3055));
    const quint16 portGunc = quint16(MerkanIni::Number(*FSAyar, MerkanIni::PORT_GUNC, 3056));
    // A clash on the gateway port is logged and shown in a message box; one on the update port is
    // only logged. Neither closes the program.
    switch (const SunucuDurumu durum = SunuculariBaslat(port, portGunc)) {
    case SunucuDurumu::GatewayPortuKullanimda:
        // taken while a run had the servers off: said, and the program goes on without them
        LogEkle(SunucuHatasi(durum) + u" ("_s + m_gatewayHata + u')', true);
        GenelCmp->MesajBilgi(SunucuHatasi(durum), 1);
        break;
    case SunucuDurumu::GuncellemePortuKullanimda:
        LogEkle(SunucuHatasi(SunucuDurumu::GuncellemePortuKullanimda)
                    + u" (%1: %2)"_s.arg(portGunc).arg(VeriServisi->ErrorString()),
                true);
        break;
    case SunucuDurumu::Calisiyor:
        break;
    }
}

QString TAnaF::SunucuHatasi(SunucuDurumu durum) const
{
    return DilCevir(durum == SunucuDurumu::GatewayPortuKullanimda
                        ? u"Aynı port üzerinden iki Zezedez Evozad çalıştırılamaz."_s
                        : u"Güncelleme portu açılamadı."_s);
}

// A gateway port in use returns at once, so the data service is not tried. Other failures are
// logged here and still give Calisiyor, which therefore means "no port clash" rather than "both
// are listening".
TAnaF::SunucuDurumu TAnaF::SunuculariBaslat(quint16 port, quint16 portGunc)
{
    // Zero or a negative setting falls back to the built-in default in the call below.
    const int maxLineBytes = MerkanIni::Number(*FSAyar, MerkanIni::GATEWAY_MAX_LINE_BYTES,
                                               int(NkGatewayServer::DefaultMaxLineBytes));
    try {
        WSocketServer1->Start(QHostAddress::AnyIPv4, port,
                              maxLineBytes > 0 ? maxLineBytes : NkGatewayServer::DefaultMaxLineBytes);
    } catch (const NkPortInUse &error) {
        // Kept for the caller, since the returned state carries no text.
        m_gatewayHata = error.message();
        return SunucuDurumu::GatewayPortuKullanimda;
    } catch (const NkError &error) {
        LogEkle(DilCevir(u"Sunucu portu açılamadı."_s) + u" ("_s + error.message() + u")"_s, true);
    }
    if (!VeriServisi->Start(QHostAddress::AnyIPv4, portGunc)) {
        if (VeriServisi->PortInUse())
            return SunucuDurumu::GuncellemePortuKullanimda;
        LogEkle(SunucuHatasi(SunucuDurumu::GuncellemePortuKullanimda)
                    + u" (%1: %2)"_s.arg(portGunc).arg(VeriServisi->ErrorString()),
                true);
    }
    return SunucuDurumu::Calisiyor;
}

void TAnaF::VeriServisiniKur()
{
    // Later calls do nothing, so the values below are those of the first call. The data module
    // must exist by then, as its connection is taken without a check.
    if (KPHttp)
        return;
    KPHttp = new TKPHttp(this);
    KPHttp->setObjectName(u"KPHttp"_s);
    KPHttp->GenelCmp = GenelCmp;
    KPHttp->SirketDB = TD_Genel::First()->Sirket_DB;
    KPHttp->Yerlesim = NkLayoutSettings::fromSettings(GenelCmp->DatabaseType);
    KPHttp->PelmarDBAdi = m_veritabaniAdlari.PelmarDBAdi;
    VeriServisi->SetKPHttp(KPHttp);
}

void TAnaF::TimerMAILAyarla()
{
    // Stopped first, so that each early return below leaves the timer off: no data module, closed
    // settings, or neither mail nor SMS switched on.
    TimerMAIL->stop();
    TD_Genel *data = TD_Genel::First();
    if (!data || !data->Ayar_Ds->Active())
        return;
    // A column that is missing from the settings table counts as off.
    const auto flag = [data](const char *name) {
        const NkField *field = data->Ayar_Ds->FindField(QString::fromLatin1(name));
        return field && field->AsInteger() == 1;
    };
    if (!flag("OTOMATIK_MAIL_GONDER") && !flag("OTOMATIK_SMS_GONDER"))
        return;
    const NkField *interval = data->Ayar_Ds->FindField(u"MAILSMS_INTERVAL"_s);
    // Without the column the interval value is 1; nkMailZamanlayiciAraligi turns the value into
    // what the timer gets.
    TimerMAIL->setInterval(nkMailZamanlayiciAraligi(interval ? interval->AsLargeInt() : 1));
    TimerMAIL->start();
}
