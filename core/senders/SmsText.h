#pragma once
#include <QString>

// Mobile numbers and texts as the SMS tool takes them.

// The number in the form 90-5XX-XXXXXXX under a Turkish interface (the digits
// alone otherwise); "????????????" when missing or not a mobile number.
QString nkCepTelKontrol(const QString &telefon, bool turkceAraYuz);
inline const QString NkInvalidMobile = QStringLiteral("????????????");

// Tab, quotes, "&", "<" and ">" become blanks; Turkish letters plain Latin.
QString nkCepTelHarfDuzelt(const QString &metin);
