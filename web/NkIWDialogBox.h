#pragma once
#include "web/NkWebControl.h"

#include <QMap>
#include <QString>
#include <functional>

// A yes/no question in the browser whose answer comes back as an event:
// 6 for "Evet", 7 for "Hayır". It has no element of its own.
class TNkIWDialogBox : public NkWebControl
{
public:
    using ConfirmationEvent = std::function<void(TNkIWDialogBox &sender, int result)>;
    using Callback = std::function<void(int result)>;
    enum { Evet = 6, Hayir = 7 };

    // Adds the page's two answer functions (the control's loading).
    TNkIWDialogBox(NkWebPage &page, const QString &name);

    QString Message;
    ConfirmationEvent OnConfirmed;
    ConfirmationEvent OnAsyncConfirmed;

    // `primaryButton` 1 or 2 marks "Evet" or "Hayır" as the primary button;
    // `noneClose` ends the wait when the dialog is closed without a button.
    // A call without a callback keeps the one given before.
    void Goster(const QString &message, bool async, int primaryButton, Callback callback = {}, bool noneClose = false);

    bool Bekliyor() const { return m_waiting; }
    bool Cevaplandi() const { return m_answered; }
    int Cevap() const { return m_answer; }

    void DoOnConfirm(const QMap<QString, QString> &params);
    void Submit(const QString &value);

    QString Render() const override { return {}; }
    void RenderScripts() override;

private:
    // The answer as a number for the comparison (-1 when not one) and for the events (0).
    static void readAnswer(const QString &value, int &compared, int &given);

    QString m_submitted;
    int m_lastResult = -1;
    bool m_waiting = false;
    bool m_answered = false;
    int m_answer = 0;
    Callback m_callback;
};
