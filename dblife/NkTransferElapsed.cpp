/*
 * Splits the seconds into hours, minutes and seconds and joins the parts above 0: 3605 gives " 1
 * saat 5 saniye" before translation, and 0 gives an empty text.
 */
#include "dblife/NkTransferElapsed.h"

#include "core/NkTranslation.h"

using namespace Qt::StringLiterals;

QString nkTransferElapsedText(qint64 seconds)
{
    const qint64 parts[] = {seconds / 3600, seconds % 3600 / 60, seconds % 60};
    const QString units[] = {u" saat"_s, u" dakika"_s, u" saniye"_s};
    QString text;
    for (int i = 0; i < 3; ++i)
        if (parts[i] > 0)
            text += u' ' + QString::number(parts[i]) + nkTranslate(units[i]);
    return text;
}
