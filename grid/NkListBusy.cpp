/*
 * Routes busy notices to the bound hooks, or to the dialog service while none is bound.
 */
#include "grid/NkListBusy.h"

#include "core/NkDialogService.h"

namespace NkListBusy {

namespace {

// A function-local static exists from its first use, so Bind works even during static
// initialisation.
BeginHook &beginHook()
{
    static BeginHook hook;
    return hook;
}

EndHook &endHook()
{
    static EndHook hook;
    return hook;
}

} // namespace

void Bind(BeginHook begin, EndHook end)
{
    beginHook() = std::move(begin);
    endHook() = std::move(end);
}

void Begin(QWidget *form, const QString &text)
{
    if (beginHook())
        beginHook()(form, text);
    else
        nkDialogs().setBusy(true, text);
}

void End(QWidget *form)
{
    if (endHook())
        endHook()(form);
    else
        nkDialogs().setBusy(false);
}

} // namespace NkListBusy
