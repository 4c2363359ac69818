// Messages, questions and the validation stop of the general component.
#include "core/genel/NkGenelCmp.h"

#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/db/NkDataSet.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// A message of this kind is shown as a box even where a balloon would be possible.
constexpr quint16 AlwaysMessageBox = 1;
constexpr int BalloonDurationMs = 5000;

QString applicationTitle()
{
    return QCoreApplication::applicationName();
}

} // namespace

// A balloon needs three things: a kind other than AlwaysMessageBox, a control to attach it to, and
// BalloonHint switched on. If one is missing, a message box is shown.
void TNkGenelCmp::MesajBilgi(const QString &text, quint16 kind, QObject *control)
{
    if (kind != AlwaysMessageBox && control && BalloonHint) {
        nkDialogs().balloon(control, _(u"Bilgi"_s), text, NkDialogService::Icon::Information, BalloonDurationMs);
        return;
    }
    nkInformationBox(_(u"Bilgi"_s), text);
}

void TNkGenelCmp::MesajBilgiB(const QString &text, QObject *control)
{
    MesajBilgi(text, MesajTipi, control);
}

// A true condition means the check failed: the message is shown and NkAbort is thrown, so the
// statements after the call run only when the condition is false.
void TNkGenelCmp::MesajBilgiExit(bool condition, const QString &text, quint16 kind, QObject *control)
{
    if (!MesajBilgiExitF(condition, text, kind, control))
        throw NkAbort();
}

void TNkGenelCmp::MesajBilgiExitB(bool condition, const QString &text, QObject *control)
{
    MesajBilgiExit(condition, text, MesajTipi, control);
}

// Returns true when work may go on, which is the reverse of the condition passed in. Focus moves
// before the message, so the user is already at the control concerned.
bool TNkGenelCmp::MesajBilgiExitF(bool condition, const QString &text, quint16 kind, QObject *control)
{
    if (!condition)
        return true;
    SetFocus(control);
    MesajBilgi(text, kind, control);
    return false;
}

// The flags are added and not combined bit by bit, so a flag given twice, or YesNo passed in
// again, would produce a different value.
int TNkGenelCmp::MesajYESNO(const QString &text, int flags1, int flags2)
{
    return nkMessageBox(applicationTitle() + u' ' + _(u"Soru"_s), text, flags1 + flags2 + NkMsg::YesNo);
}

// Kind 0 asks about deleting and uses the flags; kind 1 asks about saving and ignores them. Any
// other kind shows nothing and answers IdCancel.
int TNkGenelCmp::MesajGosterONAY(int kind, int flags)
{
    switch (kind) {
    case 0:
        return nkMessageBox(_(u"Soru"_s), _(u"Bu kaydı silmek istediğinizden emin misiniz?"_s),
                            flags + NkMsg::YesNo + NkMsg::IconQuestion);
    case 1:
        return nkMessageBox(_(u"Soru"_s), _(u"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"_s),
                            NkMsg::YesNoCancel + NkMsg::IconQuestion);
    default:
        return NkMsg::IdCancel;
    }
}

// Returns true when the form may close. The question comes only during an edit or insert, and the
// answer stays in Cevap. An error raised by Post goes on to the caller.
bool TNkGenelCmp::FormClose_DsKontrol(NkDataSet *dataSet)
{
    if (!dataSet || !DsKontrol(dataSet, 0))
        return true;
    Cevap = quint16(MesajGosterONAY(1, 0));
    switch (Cevap) {
    case NkMsg::IdNo:
        dataSet->Cancel();
        return true;
    case NkMsg::IdYes:
        dataSet->Post();
        return true;
    default:
        return false;
    }
}

void TNkGenelCmp::SetFocus(QObject *control)
{
    if (control)
        nkDialogs().focusControl(control);
}
