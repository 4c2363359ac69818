#pragma once
#include <QString>

// One received gateway line turned into the request text the rules read: the
// line deciphered, its line breaks made CR LF after every line, every "^M"
// item separator made a line break too. Items are NAME=value lines.
namespace NkGatewayRequest {

// Item separator inside a message text.
inline constexpr QStringView ItemSeparator = u"^M";

// The request text of a received line (without its CR LF) under the key.
QString FromLine(const QString &line, const QString &key);
// Steps after deciphering: line breaks normalised, "^M" made a line break.
QString Normalise(const QString &text);
// Value of the first item with this name (exact); empty when it is missing.
QString Item(const QString &text, QStringView name);

} // namespace NkGatewayRequest

// What a request text asks for: the first rule that applies, in this order.
enum class NkGatewayRule {
    Login,            // holds USERNAME anywhere
    Event,            // begins with EVENT
    StartOfflineSend, // STARTOFFLINESEND
    OfflinePackage,   // OFFLINEDBGONDER
    DeleteFile,       // DOSYASIL=
    RemoteIp,         // GETREMOTEIP
    Ping,             // PING.
    LoginSms,         // SENDLOGINSMS
    Unknown,
};

NkGatewayRule nkGatewayRule(const QString &requestText);
