/*
 * Turns a received line into request text and reads it. FromLine deciphers and hands over to
 * Normalise, whose CR LF line ends are what Item searches for; nkGatewayRule then classifies the
 * whole text by its content or its beginning.
 */
#include "gateway/NkGatewayRequest.h"

#include "core/cipher/NkLineCipher.h"

#include <QStringList>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace NkGatewayRequest {

namespace {

// Lines split at CR LF, CR or LF and joined again with CR LF after each; a
// break at the very end closes the last line rather than opening an empty one.
QString joinedLines(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        result.append(QStringView(text).mid(start, i - start)).append(u"\r\n");
        // CR LF counts as one break; without the skip its LF would add an empty line.
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        result.append(QStringView(text).mid(start)).append(u"\r\n");
    return result;
}

} // namespace

QString FromLine(const QString &line, const QString &key)
{
    return Normalise(NkLineCipher::decipher(line, key));
}

QString Normalise(const QString &text)
{
    QString lines = joinedLines(text);
    // "PING.^MA=1" becomes "PING.^MA=1" with CR LF after it, then the two lines "PING." and "A=1",
    // each closed by CR LF.
    return joinedLines(lines.replace(ItemSeparator.toString(), u"\r\n"_s));
}

QString Item(const QString &text, QStringView name)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u"\r\n", start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start);
        // The length test comes first so that at() stays inside the line. The "=" must follow the
        // name directly: "ALICI" does not match "ALICI2=x".
        if (line.size() > name.size() && line.startsWith(name) && line.at(name.size()) == u'=')
            return line.mid(name.size() + 1).toString();
        start = end + 2;
    }
    return {};
}

} // namespace NkGatewayRequest

NkGatewayRule nkGatewayRule(const QString &requestText)
{
    // Tested before the prefixes, so a text that begins with EVENT but holds USERNAME counts as a
    // log-in.
    if (requestText.contains(u"USERNAME"))
        return NkGatewayRule::Login;
    static constexpr std::array<std::pair<QStringView, NkGatewayRule>, 7> Prefixes{{
        {u"EVENT", NkGatewayRule::Event},
        {u"STARTOFFLINESEND", NkGatewayRule::StartOfflineSend},
        {u"OFFLINEDBGONDER", NkGatewayRule::OfflinePackage},
        {u"DOSYASIL=", NkGatewayRule::DeleteFile},
        {u"GETREMOTEIP", NkGatewayRule::RemoteIp},
        {u"PING.", NkGatewayRule::Ping},
        {u"SENDLOGINSMS", NkGatewayRule::LoginSms},
    }};
    // Prefixes are case-sensitive, and "PING" without its dot ends as Unknown.
    for (const auto &[prefix, rule] : Prefixes) {
        if (requestText.startsWith(prefix))
            return rule;
    }
    return NkGatewayRule::Unknown;
}
