#include "shell/AnaFormU.h"

#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "gateway/NkGatewayServer.h"
#include "shell/MerkanIniKeys.h"

#include <QTcpServer>
#include <QTimer>

using namespace Qt::StringLiterals;

void TAnaF::SunucuAktifAyarla(bool active)
{
    for (QTimer *timer : {TimerGENEL, TimerYedek, TimerMAIL})
        active ? timer->start() : timer->stop();
    if (!active) {
        WSocketServer1->Stop();
        HttpServer1->close();
        return;
    }
    const int maxLineBytes = MerkanIni::Number(*FSAyar, MerkanIni::GATEWAY_MAX_LINE_BYTES,
                                               int(NkGatewayServer::DefaultMaxLineBytes));
    try {
        WSocketServer1->Start(QHostAddress::AnyIPv4, quint16(MerkanIni::Number(*FSAyar, MerkanIni::PORT, 3055)),
                              maxLineBytes > 0 ? maxLineBytes : NkGatewayServer::DefaultMaxLineBytes);
    } catch (const NkPortInUse &) {
        throw;
    } catch (const NkError &error) {
        LogEkle(DilCevir(u"Sunucu portu açılamadı."_s) + u" ("_s + error.message() + u")"_s, true);
    }
    listenHttp(quint16(MerkanIni::Number(*FSAyar, MerkanIni::PORT_GUNC, 3056)));
}

void TAnaF::listenHttp(quint16 port)
{
    if (HttpServer1->isListening() || HttpServer1->listen(QHostAddress::AnyIPv4, port))
        return;
    LogEkle(DilCevir(u"Güncelleme portu açılamadı."_s) + u" (%1: %2)"_s.arg(port).arg(HttpServer1->errorString()), true);
    const quint16 port = quint16(MerkanIni::Number(*FSAyar, MerkanIni::PORT, 3055));
    const quint16 portGunc = quint16(MerkanIni::Number(*FSAyar, MerkanIni::PORT_GUNC, 3056));
    switch (SunuculariBaslat(port, portGunc)) {
    case SunucuDurumu::GatewayPortuKullanimda:
        throw NkPortInUse(u"%1: %2"_s.arg(port).arg(WSocketServer1->errorString()));
    case SunucuDurumu::GuncellemePortuKullanimda:
        LogEkle(DilCevir(u"Güncelleme portu açılamadı."_s) + u" (%1: %2)"_s.arg(portGunc).arg(HttpServer1->errorString()),
                true);
        break;
    case SunucuDurumu::Calisiyor:
        break;
    }
}

TAnaF::SunucuDurumu TAnaF::SunuculariBaslat(quint16 port, quint16 portGunc)
{
    if (!listen(*WSocketServer1, port, true))
        return SunucuDurumu::GatewayPortuKullanimda;
    if (!listen(*HttpServer1, portGunc, false))
        return SunucuDurumu::GuncellemePortuKullanimda;
    // The ports are held for the protocols that their own parts bring.
    LogEkle(DilCevir(u"İstemci ağ geçidi (port %1) ve HTTP veri servisi (port %2) henüz istek yanıtlamıyor."_s)
                .arg(port)
                .arg(portGunc),
            true);
    return SunucuDurumu::Calisiyor;
}

bool TAnaF::listen(QTcpServer &server, quint16 port, bool gateway)
{
    if (server.isListening() || server.listen(QHostAddress::AnyIPv4, port))
        return true;
    if (server.serverError() == QAbstractSocket::AddressInUseError)
        return false;
    LogEkle((gateway ? DilCevir(u"Sunucu portu açılamadı."_s) : DilCevir(u"Güncelleme portu açılamadı."_s))
                + u" (%1: %2)"_s.arg(port).arg(server.errorString()),
            true);
    return true;
}

void TAnaF::TimerMAILAyarla()
{
    TimerMAIL->stop();
    TD_Genel *data = TD_Genel::First();
    if (!data || !data->Ayar_Ds->Active())
        return;
    const auto flag = [data](const char *name) {
        const NkField *field = data->Ayar_Ds->FindField(QString::fromLatin1(name));
        return field && field->AsInteger() == 1;
    };
    if (!flag("OTOMATIK_MAIL_GONDER") && !flag("OTOMATIK_SMS_GONDER"))
        return;
    const NkField *interval = data->Ayar_Ds->FindField(u"MAILSMS_INTERVAL"_s);
    TimerMAIL->setInterval(std::max(1, interval ? interval->AsInteger() : 1) * 60'000);
    TimerMAIL->start();
}
