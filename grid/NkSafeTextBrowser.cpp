/*
 * Turns off link opening and loads resources only from data: URLs, giving an empty variant for
 * others.
 */
#include "grid/NkSafeTextBrowser.h"

NkSafeTextBrowser::NkSafeTextBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant NkSafeTextBrowser::loadResource(int type, const QUrl &name)
{
    if (name.scheme() == u"data")
        return QTextBrowser::loadResource(type, name);
    return {};
}
