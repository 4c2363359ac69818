/*
 * Translates Windows-style box flags into the dialog service's buttons and icon, and the pressed
 * button back into an answer code. One button list serves both directions. Information messages
 * take a separate route through an installable handler and reach the box only when there is none.
 */
#include "core/NkMessageBox.h"

#include "core/NkDialogService.h"
#include "core/NkTranslation.h"

#include <QCoreApplication>
#include <QMutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Button = NkDialogService::Button;

// The two codings differ: Yes is 0x4 to the service but 6 as an answer.
struct ButtonAnswer
{
    Button button;
    int answer;
};

// The order of each list matters, because the default button is chosen by its position. Unknown
// button sets, such as 6, get a single OK.
std::vector<ButtonAnswer> buttonsOf(int flags)
{
    switch (flags & 0xF) {
    case NkMsg::OkCancel:
        return {{NkDialogService::Ok, NkMsg::IdOk}, {NkDialogService::Cancel, NkMsg::IdCancel}};
    case NkMsg::AbortRetryIgnore:
        return {{NkDialogService::Abort, NkMsg::IdAbort},
                {NkDialogService::Retry, NkMsg::IdRetry},
                {NkDialogService::Ignore, NkMsg::IdIgnore}};
    case NkMsg::YesNoCancel:
        return {{NkDialogService::Yes, NkMsg::IdYes},
                {NkDialogService::No, NkMsg::IdNo},
                {NkDialogService::Cancel, NkMsg::IdCancel}};
    case NkMsg::YesNo:
        return {{NkDialogService::Yes, NkMsg::IdYes}, {NkDialogService::No, NkMsg::IdNo}};
    case NkMsg::RetryCancel:
        return {{NkDialogService::Retry, NkMsg::IdRetry}, {NkDialogService::Cancel, NkMsg::IdCancel}};
    default:
        return {{NkDialogService::Ok, NkMsg::IdOk}};
    }
}

NkDialogService::Icon iconOf(int flags)
{
    // Icon values are compared as a whole and not bit by bit: the warning's 48 is the error's 16
    // plus the question's 32.
    switch (flags & 0xF0) {
    case NkMsg::IconError:
        return NkDialogService::Icon::Error;
    case NkMsg::IconQuestion:
        return NkDialogService::Icon::Question;
    case NkMsg::IconWarning:
        return NkDialogService::Icon::Warning;
    case NkMsg::IconInformation:
        return NkDialogService::Icon::Information;
    default:
        return NkDialogService::Icon::None;
    }
}

QMutex handlerLock;
std::function<void(const QString &)> informationHandler;

} // namespace

int nkMessageBox(const QString &caption, const QString &text, int flags)
{
    const std::vector<ButtonAnswer> buttons = buttonsOf(flags);
    int mask = 0;
    for (const ButtonAnswer &entry : buttons)
        mask |= entry.button;
    // DefaultButton2 is 256, and 256 >> 8 gives index 1. An index past the end is clamped: YesNo
    // with DefaultButton3 asks for index 2 of two buttons and gets 1, No.
    const size_t defaultIndex = std::min<size_t>((flags >> 8) & 0xF, buttons.size() - 1);
    const int pressed = nkDialogs().message(caption, text, iconOf(flags), mask, buttons[defaultIndex].button);
    // A result matching none of the offered buttons drops out of the loop.
    for (const ButtonAnswer &entry : buttons)
        if (entry.button == pressed)
            return entry.answer;
    // Closing a box without pressing a button answers cancel where there is one.
    return mask & NkDialogService::Cancel ? NkMsg::IdCancel : buttons[defaultIndex].answer;
}

void nkInformationBox(const QString &bilgiWord, const QString &text)
{
    nkMessageBox(QCoreApplication::applicationName() + u" - "_s + bilgiWord, text,
                 NkMsg::IconInformation | NkMsg::OkOnly);
}

void nkMesajBilgi(const QString &text)
{
    std::function<void(const QString &)> handler;
    {
        // Copied so that the handler runs without the lock and may show a box or install another
        // handler.
        QMutexLocker lock(&handlerLock);
        handler = informationHandler;
    }
    if (handler)
        handler(text);
    else
        nkInformationBox(nkTranslate(u"Bilgi"_s), text);
}

std::function<void(const QString &)> nkInstallInformationHandler(std::function<void(const QString &)> handler)
{
    QMutexLocker lock(&handlerLock);
    std::swap(informationHandler, handler);
    return handler;
}
