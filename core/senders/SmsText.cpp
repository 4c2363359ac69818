/*
 * Checks and formats mobile numbers by their digits alone, and replaces characters in message
 * texts that are not to reach the SMS tool.
 */
#include "core/senders/SmsText.h"

#include "core/files/CommonRoutines.h"

using namespace Qt::StringLiterals;

QString nkCepTelKontrol(const QString &telefon, bool turkceAraYuz)
{
    if (telefon.trimmed().isEmpty())
        return NkInvalidMobile;
    QString digits;
    for (QChar c : telefon)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (!turkceAraYuz)
        return digits.isEmpty() ? NkInvalidMobile : digits;
    // Supplies the leading zero: 5001112233 becomes 05001112233 and leaves below as
    // 90-500-1112233.
    if (digits.size() > 5 && digits.startsWith(u'5'))
        digits.prepend(u'0');
    if (digits.size() == 11 && digits.startsWith(u"05"_s))
        return u"9"_s + digits.left(1) + u'-' + digits.mid(1, 3) + u'-' + digits.mid(4);
    // With the country code already there only the hyphens are added: 905001112233 gives
    // 90-500-1112233.
    if (digits.size() == 12 && digits.startsWith(u"905"_s))
        return digits.left(2) + u'-' + digits.mid(2, 3) + u'-' + digits.mid(5);
    return NkInvalidMobile;
}

QString nkCepTelHarfDuzelt(const QString &metin)
{
    QString result = metin;
    for (QChar &c : result)
        if (c == u'\t' || c == u'"' || c == u'&' || c == u'\'' || c == u'<' || c == u'>')
            c = u' ';
    return TurkceHarfCevir(result);
}
