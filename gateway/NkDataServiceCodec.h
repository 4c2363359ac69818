#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The data service's wire forms: requests and replies are UTF-8 texts in
// Base64, a request's items NAME=value joined by "&".
namespace NkDataServiceCodec {

// Base64 (CR and LF skipped) read as UTF-8.
QString Base64Utf8Coz(QByteArrayView base64);
// The reply body: Base64 of the text's UTF-8 bytes, one line.
QByteArray CevapKodla(const QString &text);
// Every "&" and line break separates an item; a trailing empty item is no item.
QStringList IstekSatirlari(const QString &text);
// The value of a NAME=value item (the name matched without regard to case);
// an empty text when absent.
QString Deger(const QStringList &lines, const QString &name);
// The URL-decoded value of a field of a form body ("+" is a blank); none when
// the field is missing.
std::optional<QByteArray> FormAlani(QByteArrayView body, QByteArrayView name);

} // namespace NkDataServiceCodec
