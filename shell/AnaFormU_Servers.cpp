#include "shell/AnaFormU.h"

#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "gateway/NkDataService.h"
#include "gateway/TKPHttp.h"
#include "shell/MerkanIniKeys.h"

#include <QTcpServer>
#include <QTimer>

using namespace Qt::StringLiterals;

void TAnaF::SunucuAktifAyarla(bool active)
{
    for (QTimer *timer : {TimerGENEL, TimerYedek, TimerMAIL})
        active ? timer->start() : timer->stop();
    if (!active) {
        WSocketServer1->close();
        VeriServisi->Stop();
        return;
    }
    listen(*WSocketServer1, quint16(MerkanIni::Number(*FSAyar, MerkanIni::PORT, 3055)));
    const auto portGunc = quint16(MerkanIni::Number(*FSAyar, MerkanIni::PORT_GUNC, 3056));
    if (!VeriServisi->Start(QHostAddress::AnyIPv4, portGunc))
        LogEkle(DilCevir(u"Güncelleme portu açılamadı."_s)
                    + u" (%1: %2)"_s.arg(portGunc).arg(VeriServisi->ErrorString()),
                true);
}

void TAnaF::listen(QTcpServer &server, quint16 port)
{
    if (server.isListening() || server.listen(QHostAddress::AnyIPv4, port))
        return;
    const QString reason = server.errorString();
    if (server.serverError() == QAbstractSocket::AddressInUseError)
        throw NkPortInUse(u"%1: %2"_s.arg(port).arg(reason));
    LogEkle(DilCevir(u"Sunucu portu açılamadı."_s) + u" (%1: %2)"_s.arg(port).arg(reason), true);
}

void TAnaF::VeriServisiniKur()
{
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
