// Mail, SMS and HTTP helpers of the general component.
#include "core/genel/NkGenelCmp.h"
#include "core/senders/HttpPostForm.h"
#include "core/senders/SmsText.h"
#include "platform/ShellOpen.h"

using namespace Qt::StringLiterals;

// The interface language goes along with the number, so the check can depend on whether
// TurkceAraYuz holds.
QString TNkGenelCmp::CepTelKontrol(const QString &telefon) const
{
    return nkCepTelKontrol(telefon, TurkceAraYuz());
}

QString TNkGenelCmp::CepTelHarfDuzelt(const QString &metin)
{
    return nkCepTelHarfDuzelt(metin);
}

void TNkGenelCmp::HttpPostForm(const QString &url, const QStringList &degerler, QString &cevap)
{
    // Whatever cevap held before the call is replaced by the answer.
    cevap = nkHttpPostForm(url, degerler);
}

bool TNkGenelCmp::MailTo(const QString &adres)
{
    return platform::shellOpen(u"mailto:"_s + adres);
}

bool TNkGenelCmp::WebTo(const QString &adres)
{
    return platform::shellOpen(adres);
}

bool TNkGenelCmp::WebdeSurumKontrol(const QString &kod, const QString &ad, const QString &surum) const
{
    // SurumKontrolu is an optional callback: while it is unset, the short circuit answers false
    // without calling anything.
    return SurumKontrolu && SurumKontrolu(kod, ad, surum);
}
