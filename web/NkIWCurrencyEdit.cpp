/*
 * Keeps an amount as formatted text and turns it into a number on demand. Posted text goes through
 * SubmitValue, which parses it and writes it again in DisplayFormat, while RenderScripts hands the
 * same format and the bounds to autoNumeric in the browser. Both sides have to agree on the point
 * for thousands and the comma for decimals.
 */
#include "web/NkIWCurrencyEdit.h"

#include "core/text/NkFloatFormat.h"
#include "web/NkWebPage.h"

using namespace Qt::StringLiterals;

namespace {

// The text without thousands points, read with the decimal comma.
bool numberOf(const QString &text, double &value)
{
    bool ok = false;
    // "1.234,50" becomes "1234.50" and reads 1234.5. A point never counts as a decimal sign here,
    // so "12.5" reads 125.
    value = QString(text).remove(u'.').replace(u',', u'.').trimmed().toDouble(&ok);
    return ok;
}

} // namespace

QString TNkIWCurrencyEdit::formatted(double value) const
{
    return nkFormatFloat(DisplayFormat, value);
}

double TNkIWCurrencyEdit::Value()
{
    double value = 0;
    if (numberOf(Text(), value))
        return value;
    SetText(QString());
    return 0;
}

void TNkIWCurrencyEdit::SetValue(double value)
{
    SetText(formatted(value));
}

void TNkIWCurrencyEdit::SubmitValue(const QString &text)
{
    double value = 0;
    if (QString(text).remove(u'.').isEmpty())
        SetText(QString());
    else if (numberOf(text, value))
        SetText(formatted(value));
    else
        SetText(QString());
}

void TNkIWCurrencyEdit::ReadPosted(const QMap<QString, QString> &params)
{
    // Browsers do not post disabled fields, and a value sent for one anyway is ignored.
    if (Enabled() && params.contains(HTMLName()))
        SubmitValue(params.value(HTMLName()));
}

QString TNkIWCurrencyEdit::SinirMetni(bool negative) const
{
    QString nines(15, u'9');
    // Only the part for positive numbers counts: ",0.00;-,0.00" gives ",0.00", with two places
    // after the point, so the open bound is fifteen nines and ".99".
    const QString part = DisplayFormat.section(u';', 0, 0);
    qsizetype decimals = 0;
    if (part.contains(u',') && part.contains(u'.'))
        decimals = part.size() - part.indexOf(u'.') - 1;
    else if (!DisplayFormat.isEmpty())
        nines = nines.left(DisplayFormat.size());
    const auto autoNumericText = [this](double value) { return formatted(value).remove(u'.').replace(u',', u'.'); };
    const QString unbounded = nines + (decimals > 0 ? u'.' + QString(decimals, u'9') : QString());
    if (negative) {
        // MinValue counts only together with a positive MaxValue above it. With both at 0, the
        // default, the field is open in both directions.
        if (MaxValue > 0 && MinValue < MaxValue)
            return MinValue == 0 ? u"0"_s : autoNumericText(MinValue);
        return u'-' + unbounded;
    }
    return MaxValue > 0 ? autoNumericText(MaxValue) : unbounded;
}

void TNkIWCurrencyEdit::RenderScripts()
{
    TNkIWEdit::RenderScripts();
    const QString n = HTMLName();
    if (!DisplayFormat.trimmed().isEmpty()) {
        const QString separators = (DisplayFormat.contains(u',') ? u"aSep:\".\","_s : u"aSep:\"\","_s) +
                                   (DisplayFormat.contains(u'.') ? u"aDec:\",\","_s : QString());
        const QString bounds = ValueSinir ? u"vMin:\""_s + SinirMetni(true) + u"\",vMax:\""_s + SinirMetni(false) + u'"'
                                          : u"vMin:\"-999999999999999\",vMax:\"999999999999999\""_s;
        Page().AddScript(u"$(\"#"_s + n + u"\").autoNumeric('init',{"_s + separators + bounds + u"})"_s);
    }
    Page().AddScript(u"$(\"#"_s + n + u"\").css(\"padding-right\",\""_s + (ShowButton ? u"25px"_s : u"5px"_s) + u"\");"_s);
}
