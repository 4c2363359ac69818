/*
 * Rounds amounts, words a balance and writes colours as HTML. SayiYuvarla scales the value by a
 * power of ten, rounds the scaled number by mode and divides back; NkABS and BorcAlacakHesapla
 * build on its mode 0. The work runs in long double, and small tolerances absorb the error of
 * binary fractions.
 */
#include "core/text/NkNumbers.h"

#include "core/NkTranslation.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A product that lies within float error of a whole number is that number, so
// that truncating 2.34 (stored as 2.3399999...) to two places stays 2.34.
long double snappedToWhole(long double scaled)
{
    const long double whole = std::nearbyint(scaled);
    // The fixed tolerance serves small numbers; above 100000 the relative one is larger and takes
    // over.
    const long double tolerance = std::max(1e-10L, std::fabs(scaled) * 1e-15L);
    return std::fabs(scaled - whole) <= tolerance ? whole : scaled;
}

// "0.49" followed by decimals-1 nines.
long double halfThreshold(long double places)
{
    // For two places this is 0.5 - 0.001 = 0.499. Zero or negative places use the value for one
    // place, 0.49.
    return 0.5L - std::pow(10.0L, -(std::max(places, 1.0L) + 1.0L));
}

} // namespace

namespace NkNumbers {

double SayiYuvarla(int mode, double decimals, double value)
{
    if (value == 0)
        return 0;
    const long double places = std::nearbyint(static_cast<long double>(decimals));
    const long double factor = std::pow(10.0L, places);
    const long double scaled = static_cast<long double>(value) * factor;
    switch (mode) {
    case RoundHalfUp: {
        const long double whole = std::trunc(scaled);
        long double fraction = scaled - whole;
        // The tolerance is applied to both signs, so -x rounds to -(x rounded).
        const long double size = std::fabs(fraction);
        // 1.005 at two places scales to about 100.49999999999999. Its fraction lies above 0.499,
        // so it is set to 0.5 and the result is 1.01.
        if (halfThreshold(places) < size && size < 0.5000000001L)
            fraction = std::copysign(0.5L, fraction);
        // Twice the fraction truncates to 0 below the half and to 1 or -1 from the half on.
        return static_cast<double>((whole + std::trunc(2 * fraction)) / factor);
    }
    case RoundTruncate:
        return static_cast<double>(std::trunc(snappedToWhole(scaled)) / factor);
    case RoundCeiling:
        // Without the snapping, 1.1 at one place would scale to slightly more than 11 and come out
        // as 1.2. Negative values move toward zero: -1.25 gives -1.2.
        return static_cast<double>(std::ceil(snappedToWhole(scaled)) / factor);
    default:
        return 0;
    }
}

double NkABS(double decimals, double value)
{
    return std::fabs(SayiYuvarla(RoundHalfUp, decimals, value));
}

QString BorcAlacakHesapla(double decimals, double debit, double credit, const QString &debitWord,
                          const QString &creditWord, const QString &zeroWord)
{
    const auto wordOr = [](const QString &word, const char *fallback) {
        return word.isEmpty() ? nkTranslate(QString::fromUtf8(fallback)) : word;
    };
    const double roundedDebit = SayiYuvarla(RoundHalfUp, decimals, debit);
    const double roundedCredit = SayiYuvarla(RoundHalfUp, decimals, credit);
    // Comparing rounded totals makes differences below the last place count as balanced: 10.001
    // and 10.002 at two places give the zero word.
    if (roundedDebit > roundedCredit)
        return wordOr(debitWord, "Borç");
    if (roundedDebit < roundedCredit)
        return wordOr(creditWord, "Alacak");
    return wordOr(zeroWord, "Sıfır");
}

QString ColorToHTML(quint32 colour)
{
    const auto hexByte = [colour](int shift) {
        return u"%1"_s.arg((colour >> shift) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    };
    // Red sits in the lowest byte, so the bytes are written from low to high: 0x00FF8000 gives
    // "#0080FF". The top byte is not read.
    return u"#"_s + hexByte(0) + hexByte(8) + hexByte(16);
}

} // namespace NkNumbers
