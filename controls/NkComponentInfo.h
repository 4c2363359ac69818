#pragma once
#include <QString>

// The fixed description every own component gives about itself.
inline QString nkComponentTanim(const char *className)
{
    return QString::fromLatin1(className) + QStringLiteral("\r\nMerkan control library\r\n2010");
}
