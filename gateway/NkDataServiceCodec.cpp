/*
 * Converts between the service's texts and their wire form. A query string goes through
 * Base64Utf8Coz and IstekSatirlari, a form body through FormAlani first; Deger then reads single
 * items, and CevapKodla codes the reply.
 */
#include "gateway/NkDataServiceCodec.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace NkDataServiceCodec {

QString Base64Utf8Coz(QByteArrayView base64)
{
    QByteArray text = base64.toByteArray();
    text.replace('\r', QByteArray()).replace('\n', QByteArray());
    return QString::fromUtf8(QByteArray::fromBase64(text));
}

QByteArray CevapKodla(const QString &text)
{
    return text.toUtf8().toBase64();
}

QStringList IstekSatirlari(const QString &text)
{
    // The pair stands first, so that CR LF separates once and leaves no empty item.
    static const QRegularExpression separator(u"\r\n|\r|\n|&"_s);
    QStringList lines = text.split(separator);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString Deger(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // The first "=" ends the name: "xmlValue=a=b" gives "a=b". Of repeated names the first
        // wins.
        if (equals >= 0 && QStringView(line).first(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}

std::optional<QByteArray> FormAlani(QByteArrayView body, QByteArrayView name)
{
    for (const QByteArray &field : body.toByteArray().split('&')) {
        const qsizetype equals = field.indexOf('=');
        const QByteArray key = equals < 0 ? field : field.left(equals);
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = equals < 0 ? QByteArray() : field.mid(equals + 1);
        // Done before percent-decoding, so that a coded plus survives: "a+b%2Bc" gives "a b+c".
        value.replace('+', ' ');
        return QByteArray::fromPercentEncoding(value);
    }
    return std::nullopt;
}

} // namespace NkDataServiceCodec
