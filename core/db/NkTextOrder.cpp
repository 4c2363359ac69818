/*
 * Folds and compares texts by Turkish rules in two independent ways: folding maps character by
 * character for equality and prefix tests, while ordering goes through a collator kept per thread.
 * Values that are not both texts fall back to nkCompareValues.
 */
#include "core/db/NkTextOrder.h"

#include "core/db/NkField.h"

#include <QCollator>
#include <QLocale>

namespace {

// A collator is not safe to share between threads; each keeps its own.
const QCollator &turkishCollator(Qt::CaseSensitivity cs)
{
    const auto make = [](Qt::CaseSensitivity sensitivity) {
        QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
        collator.setCaseSensitivity(sensitivity);
        return collator;
    };
    thread_local const QCollator sensitive = make(Qt::CaseSensitive);
    thread_local const QCollator insensitive = make(Qt::CaseInsensitive);
    return cs == Qt::CaseSensitive ? sensitive : insensitive;
}

QChar foldedChar(QChar c)
{
    if (c == u'I')
        return u'ı';
    if (c == u'İ')
        return u'i';
    return c.toLower();
}

} // namespace

QString nkTurkishFold(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        c = foldedChar(c);
    return folded;
}

bool nkFoldsTo(QStringView text, QStringView folded, bool prefix)
{
    // Folding maps one character to one character, so lengths can be compared first. With prefix
    // set, an empty folded text matches everything.
    if (prefix ? text.size() < folded.size() : text.size() != folded.size())
        return false;
    for (qsizetype i = 0; i < folded.size(); ++i)
        if (foldedChar(text[i]) != folded[i])
            return false;
    return true;
}

int nkCompareText(QStringView a, QStringView b, Qt::CaseSensitivity cs)
{
    const int order = turkishCollator(cs).compare(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int nkCollateValues(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs)
{
    const auto text = [](const QVariant &value) { return static_cast<const QString *>(value.constData()); };
    // The type checks must come first, because text() casts the variant's storage to QString
    // unchecked.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString && !a.isNull() && !b.isNull())
        return nkCompareText(*text(a), *text(b), cs);
    return nkCompareValues(a, b, cs == Qt::CaseInsensitive);
}
