#pragma once
#include <QChar>
#include <QString>

// Number texts by a format of the program's forms, e.g. ",0.00;-,0.00":
// up to three sections (positive; negative; zero), "0" a digit always
// written, "#" a digit written when needed, the first "." the decimal point,
// a "," anywhere before it groups the thousands, quoted text kept as it is.
// A negative number without a section of its own gets a minus sign.
// The written separators are the program's: a decimal comma and a
// thousands point. An empty format gives the general number form.
QString nkFormatFloat(const QString &format, double value, QChar decimalSeparator = u',', QChar thousandSeparator = u'.');
