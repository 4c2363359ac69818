/*
 * Stops a name that is not a plain identifier by raising an error.
 */
#include "core/sql/NkSqlIdentifiers.h"

#include "core/NkErrors.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

void nkRequirePlainIdentifier(const QString &name, const QString &what)
{
    // The first character must be a letter: _A and 1A raise.
    static const QRegularExpression plain(u"^[A-Z][A-Z0-9_$]{0,62}$"_s);
    if (!plain.match(name).hasMatch())
        throw NkError(u"Geçersiz %1: \"%2\""_s.arg(what, name));
}
