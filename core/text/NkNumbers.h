#pragma once
#include <QString>
#include <QtGlobal>

namespace NkNumbers {

enum RoundingMode { RoundHalfUp = 0, RoundTruncate = 1, RoundCeiling = 2 };

// The program's rounding of amounts to `decimals` places (its rounded value
// counts). Mode 0 rounds half away from zero, and a fraction a hair below the
// half (the threshold is 0.49 followed by decimals-1 nines) counts as the half;
// mode 1 truncates toward zero; mode 2 rounds up. Any other mode gives 0.
double SayiYuvarla(int mode, double decimals, double value);
// The absolute value of SayiYuvarla(0, decimals, value).
double NkABS(double decimals, double value);
// Debit/credit wording of a balance, both totals rounded with mode 0; an empty
// word means the translated default ("Borç", "Alacak", "Sıfır").
QString BorcAlacakHesapla(double decimals, double debit, double credit, const QString &debitWord = {},
                          const QString &creditWord = {}, const QString &zeroWord = {});
// "#RRGGBB" of a colour stored as 0x00BBGGRR.
QString ColorToHTML(quint32 colour);

} // namespace NkNumbers
