/*
 * Reads the fuzzer's text with the Turkish locale, first as a plain number, then as a formula
 * turned into an expression and evaluated.
 */
#include "core/text/NkMathFormula.h"
#include "fuzz/FuzzInput.h"

#include <QLocale>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString formula = fuzzText(data, size);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    double number = 0;
    NkMathFormula::readPlainNumber(formula, turkish, number);
    fuzzRead([&] { NkMathFormula::evaluate(NkMathFormula::expressionOf(formula, turkish)); });
    return 0;
}
