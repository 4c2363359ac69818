#pragma once
#include "web/NkIWEdit.h"

// An edit for an amount: written with its display format, kept within its
// bounds in the browser by autoNumeric, right aligned.
class TNkIWCurrencyEdit : public TNkIWEdit
{
public:
    TNkIWCurrencyEdit(NkWebPage &page, const QString &name) : TNkIWEdit(page, name) {}

    QString DisplayFormat = QStringLiteral(",0.00;-,0.00");
    double MaxValue = 0;
    double MinValue = 0;
    // Apply the bounds in the browser.
    bool ValueSinir = true;

    // A text that is not a number is emptied and reads 0.
    double Value();
    void SetValue(double value);
    // A bound as autoNumeric reads it: "." as decimal point, no grouping.
    QString SinirMetni(bool negative) const;
    // The text the browser sent, written again with the display format.
    void SubmitValue(const QString &text);

    void ReadPosted(const QMap<QString, QString> &params) override;
    void RenderScripts() override;

protected:
    QString StyleExtra() const override { return QStringLiteral("text-align:right;"); }

private:
    QString formatted(double value) const;
};
