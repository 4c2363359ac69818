/*
 * Gives callers of the general component its number, text, conversion and period helpers by
 * forwarding to NkNumbers, NkText, NkConvert and NkPeriods. The forwarders pass their arguments in
 * the same order and add no checks, so a change of rule belongs in those helpers and reaches
 * direct users of them too. ExecuteMathScript does work of its own: it takes a plain number
 * directly, evaluates anything else as an expression, and tells the user when the input cannot be
 * parsed.
 */
#include "core/genel/NkGenelCmp.h"

#include "core/NkDelay.h"
#include "core/NkDialogService.h"
#include "core/NkTranslation.h"
#include "core/text/NkConvert.h"
#include "core/text/NkMathFormula.h"
#include "core/text/NkNumbers.h"
#include "core/text/NkPeriods.h"
#include "core/text/NkTextParts.h"
#include "core/text/NkTextUtils.h"

#include <QCoreApplication>

double TNkGenelCmp::SayiYuvarla(int mode, double decimals, double value)
{
    return NkNumbers::SayiYuvarla(mode, decimals, value);
}

double TNkGenelCmp::NkABS(double decimals, double value)
{
    return NkNumbers::NkABS(decimals, value);
}

QString TNkGenelCmp::BorcAlacakHesapla(double decimals, double debit, double credit, const QString &debitWord,
                                       const QString &creditWord, const QString &zeroWord)
{
    return NkNumbers::BorcAlacakHesapla(decimals, debit, credit, debitWord, creditWord, zeroWord);
}

QString TNkGenelCmp::ColorToHTML(quint32 colour)
{
    return NkNumbers::ColorToHTML(colour);
}

bool TNkGenelCmp::NkIn(const QString &text, const QStringList &texts)
{
    return NkText::NkIn(text, texts);
}

QString TNkGenelCmp::NkUpperCase(const QString &text)
{
    return NkText::NkUpperCase(text);
}

QString TNkGenelCmp::FUPEng(const QString &text)
{
    return NkText::FUPEng(text);
}

QChar TNkGenelCmp::CharFUpEng(QChar c)
{
    return NkText::CharFUpEng(c);
}

QString TNkGenelCmp::StringGetPart(const QString &text, const QString &name)
{
    return NkText::StringGetPart(text, name);
}

QString TNkGenelCmp::StringSetPart(const QString &text, const QString &name, const QString &value)
{
    // The argument is const and stays as it was; the caller has to store the returned text, as
    // with StringDeletePart.
    return NkText::StringSetPart(text, name, value);
}

QString TNkGenelCmp::StringDeletePart(const QString &text, const QString &name)
{
    return NkText::StringDeletePart(text, name);
}

bool TNkGenelCmp::CheckTCNoA(const QString &text)
{
    // Only answers and shows nothing; CheckTCNoB builds the user message on top of it.
    return NkText::CheckTCNoA(text);
}

QString TNkGenelCmp::BooleanToStr(bool flag, const QString &trueText, const QString &falseText)
{
    return NkConvert::BooleanToStr(flag, trueText, falseText);
}

int TNkGenelCmp::BooleanToInt(bool flag, int trueValue, int falseValue)
{
    return NkConvert::BooleanToInt(flag, trueValue, falseValue);
}

bool TNkGenelCmp::StrToBoolean(const QString &text, const QString &trueText, const QString &falseText,
                               bool defaultValue)
{
    // Reads back what BooleanToStr writes, provided both calls get the same pair of texts.
    return NkConvert::StrToBoolean(text, trueText, falseText, defaultValue);
}

double TNkGenelCmp::VarToFloat(const QVariant &value, double defaultValue)
{
    return NkConvert::VarToFloat(value, defaultValue);
}

int TNkGenelCmp::VarToInteger(const QVariant &value, int defaultValue)
{
    return NkConvert::VarToInteger(value, defaultValue);
}

qint64 TNkGenelCmp::VarToLargeint(const QVariant &value, qint64 defaultValue)
{
    return NkConvert::VarToLargeint(value, defaultValue);
}

QString TNkGenelCmp::AnalizGunBul(int kind, const QDate &date, QDate &periodEnd)
{
    // There are two results: the returned text, and periodEnd, which is passed by reference for
    // the period helper to fill.
    return NkPeriods::AnalizGunBul(kind, date, periodEnd);
}

QString TNkGenelCmp::AnalizGunBulDB(const QString &key)
{
    return NkPeriods::AnalizGunBulDB(key);
}

double TNkGenelCmp::KesisenSureExt(const QDateTime &start1, const QDateTime &end1, const QDateTime &start2,
                                   const QDateTime &end2)
{
    return NkPeriods::KesisenSureExt(start1, end1, start2, end2);
}

// The body calls the global function with a leading ::, because the plain name would find this
// member again and recurse without end.
void TNkGenelCmp::NkDelay(int milliseconds)
{
    ::NkDelay(milliseconds);
}

double TNkGenelCmp::ExecuteMathScript(const QString &formula, double defaultValue)
{
    // The default locale serves both the plain-number test and the expression, so one decimal
    // separator holds for both.
    const QLocale locale;
    double number = defaultValue;
    // A plain number such as 12 is returned from here without reaching the evaluator.
    if (NkMathFormula::readPlainNumber(formula, locale, number))
        return number;
    try {
        // The formula is first put into expression form for the locale and then evaluated. Only
        // SyntaxError is handled here; any other exception passes to the caller.
        return NkMathFormula::evaluate(NkMathFormula::expressionOf(formula, locale));
    } catch (const NkMathFormula::SyntaxError &) {
        nkDialogs().message(QCoreApplication::applicationName(), nkTranslate(QStringLiteral("Hatalı işlem girişi.")),
                            NkDialogService::Icon::Information, NkDialogService::Ok, NkDialogService::Ok);
        return defaultValue;
    }
}
