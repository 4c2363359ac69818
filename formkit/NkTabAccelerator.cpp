/*
 * Marks one caption per call; `used` carries the taken characters from call to call, so captions
 * shown together must share the same string.
 */
#include "formkit/NkTabAccelerator.h"

using namespace Qt::StringLiterals;

namespace {

bool excluded(QChar c)
{
    static const QString never = u" Aa\u00C7\u00E7\u00D6\u00F6\u00DC\u00FC\u011E\u011F\u0130\u0131\u015E\u015F"_s;
    return never.contains(c);
}

bool isUsed(QChar c, const QString &used)
{
    return used.contains(c, Qt::CaseInsensitive) || used.contains(c.toLower()) || used.contains(c.toUpper());
}

} // namespace

QString nkTabAccelerator(const QString &caption, QString &used)
{
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        // With S and T used, "Sat" gives "Sa&t": S is taken, a is excluded, and t is accepted as
        // the last character. An excluded last character is still skipped.
        const bool last = i == caption.size() - 1;
        if (excluded(c) || (!last && isUsed(c, used)))
            continue;
        if (caption.size() > 1)
            used += c;
        QString marked = caption;
        marked.insert(i, u'&');
        return marked;
    }
    return caption + u'&';
}
