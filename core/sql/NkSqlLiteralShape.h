#pragma once
#include <QString>
#include <QVariantList>

// A Firebird statement written with literals, as a text with one typed
// parameter per literal and the values to bind: statements that differ only in
// their values share one text, which is prepared once. Each parameter keeps
// its literal's meaning: a whole number is a BIGINT, a decimal number its
// exact digits and scale (never a double), an ASCII string a VARCHAR the
// server converts as it would the literal. What could change meaning stays
// as written: strings with other characters (the connection's and the
// column's character sets meet there), typed literals (DATE '...'), numbers in
// exponent form or of more than 18 digits, and anything after a comment mark.
struct NkSqlLiteralShape
{
    QString text;
    QVariantList values;

    static NkSqlLiteralShape of(const QString &sql);
};
