#include "core/NkTranslation.h"

#include <QMutex>

namespace {
QMutex lookupLock;
std::function<QString(const QString &)> installed;
} // namespace

QString nkResolveEscapes(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("^M"), QStringLiteral("\n"));
    result.replace(QStringLiteral("^T"), QStringLiteral("'"));
    return result;
}

QString nkTranslate(const QString &text)
{
    std::function<QString(const QString &)> lookup;
    {
        QMutexLocker lock(&lookupLock);
        lookup = installed;
    }
    return nkResolveEscapes(lookup ? lookup(text) : text);
}

std::function<QString(const QString &)> nkInstallTranslationLookup(std::function<QString(const QString &)> lookup)
{
    QMutexLocker lock(&lookupLock);
    std::swap(installed, lookup);
    return lookup;
}
