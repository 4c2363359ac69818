#pragma once
#include <QString>
#include <QVariant>

// Texts compared as the suite's Turkish users expect, whatever the program's
// locale: the Turkish alphabet (Ç after C, Ğ after G, I before İ, Ö, Ş, Ü)
// and the Turkish case pairs I/ı and İ/i.

// Lower case with I -> ı and İ -> i; equal folds mean equal without regard to case.
QString nkTurkishFold(const QString &text);
// Whether the text folds to `folded` (an nkTurkishFold result), or with
// prefix to a text starting with it; nothing is allocated.
bool nkFoldsTo(QStringView text, QStringView folded, bool prefix = false);

// < 0, 0 or > 0 in the Turkish alphabet; lower case first where only case differs.
int nkCompareText(QStringView a, QStringView b, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// nkCompareValues with two texts in the Turkish alphabet: the order of
// client-side indexes and of filter comparisons.
int nkCollateValues(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs = Qt::CaseSensitive);
