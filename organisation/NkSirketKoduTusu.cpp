/*
 * Folds a typed character by the engine's own mapping and only then tests it, so a Turkish letter
 * becomes ASCII before the test could drop it.
 */
#include "organisation/NkSirketKoduTusu.h"

#include "core/genel/NkGenelCmp.h"

namespace {

QChar firebirdKarakteri(QChar c)
{
    switch (c.unicode()) {
    case u'Ç': return QChar(u'C');
    case u'Ö': return QChar(u'O');
    case u'Ü': return QChar(u'U');
    case u'ç': return QChar(u'c');
    case u'ö': return QChar(u'o');
    case u'ü': return QChar(u'u');
    case u'Ğ': return QChar(u'G');
    case u'ğ': return QChar(u'g');
    case u'İ': return QChar(u'i');
    case u'ı': return QChar(u'I');
    case u'Ş': return QChar(u'S');
    case u'ş': return QChar(u's');
    // Other letters pass unchanged and are left for kodKarakteri to drop.
    default: return c;
    }
}

bool kodKarakteri(QChar c)
{
    const char16_t u = c.unicode();
    // Codes up to 31 pass; space, 32, and punctuation do not.
    return u <= 31 || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

} // namespace

QChar nkSirketKoduKarakteri(QChar typed, TDatabaseType engine)
{
    const QChar mapped = engine == dbtSQLServer ? TNkGenelCmp::CharFUpEng(typed) : firebirdKarakteri(typed);
    return mapped.isNull() || !kodKarakteri(mapped) ? QChar() : mapped;
}
