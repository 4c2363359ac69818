/*
 * Translates texts through a lookup that can be exchanged at run time, and converts between plain
 * and escaped text. With no lookup installed, a text only has its escapes resolved.
 */
#include "core/NkTranslation.h"

#include "core/NkTranslator.h"

#include <QMutex>

using namespace Qt::StringLiterals;

namespace {
QMutex lookupLock;
std::function<QString(const QString &)> installedTranslator;
} // namespace

QString nkResolveEscapes(const QString &text)
{
    QString result = text;
    result.replace(u"^M"_s, u"\r\n"_s);
    result.replace(u"^T"_s, u"'"_s);
    return result;
}

QString nkMarkLineBreaks(const QString &text)
{
    QString marked = text;
    // CR LF goes first; otherwise its CR and its LF would each become a mark and one break would
    // count as two.
    marked.replace(u"\r\n"_s, u"^M"_s);
    marked.replace(u'\r', u"^M"_s);
    marked.replace(u'\n', u"^M"_s);
    return marked;
}

QString nkLanguageKey(const QString &text)
{
    QString key = nkMarkLineBreaks(text);
    key.remove(u'&');
    key.replace(u'\'', u"^T"_s);
    return key;
}

QString nkTranslate(const QString &text)
{
    std::function<QString(const QString &)> lookup;
    {
        QMutexLocker lock(&lookupLock);
        // Copied so that the call runs outside the lock: a lookup that itself translates or
        // installs another would otherwise deadlock.
        lookup = installedTranslator;
    }
    return nkResolveEscapes(lookup ? lookup(text) : text);
}

std::function<QString(const QString &)> nkInstallTranslationLookup(std::function<QString(const QString &)> lookup)
{
    QMutexLocker lock(&lookupLock);
    // After the swap the parameter holds the earlier lookup, so the caller can put it back later.
    std::swap(installedTranslator, lookup);
    return lookup;
}

QString nkLanguageFileName(const QString &path)
{
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    for (QChar &c : name)
        if (c >= u'A' && c <= u'Z')
            c = c.toLower();
    return name;
}
