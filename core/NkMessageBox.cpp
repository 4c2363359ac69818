#include "core/NkMessageBox.h"

#include "core/NkDialogService.h"

#include <vector>

namespace {

using Button = NkDialogService::Button;

struct ButtonAnswer
{
    Button button;
    int answer;
};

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

} // namespace

int nkMessageBox(const QString &caption, const QString &text, int flags)
{
    const std::vector<ButtonAnswer> buttons = buttonsOf(flags);
    int mask = 0;
    for (const ButtonAnswer &entry : buttons)
        mask |= entry.button;
    const size_t defaultIndex = std::min<size_t>((flags >> 8) & 0xF, buttons.size() - 1);
    const int pressed = nkDialogs().message(caption, text, iconOf(flags), mask, buttons[defaultIndex].button);
    for (const ButtonAnswer &entry : buttons)
        if (entry.button == pressed)
            return entry.answer;
    // Closing a box without pressing a button answers cancel where there is one.
    return mask & NkDialogService::Cancel ? NkMsg::IdCancel : buttons[defaultIndex].answer;
}
