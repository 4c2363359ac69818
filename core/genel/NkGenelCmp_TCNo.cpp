// The identity-number check that tells the user.
#include "core/genel/NkGenelCmp.h"

#include "core/NkTranslation.h"

using namespace Qt::StringLiterals;

void TNkGenelCmp::CheckTCNoB(const QString &text, QObject *control)
{
    // Blank text counts as "not entered" and passes silently, as does a valid number. An invalid
    // one is reported only in the Turkish interface.
    if (text.trimmed().isEmpty() || CheckTCNoA(text) || !TurkceAraYuz())
        return;
    SetFocus(control);
    MesajBilgiB(DilCevir(u"Girilen TC No geçerli değildir.^M(Bu kontrol internet üzerinde yapılmamıştır.)"_s),
                control);
}
