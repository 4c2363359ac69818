#pragma once
#include <QString>

// The elapsed time the transfer shows: hours, minutes and seconds, each part
// only when above 0, as " <n> saat", " <n> dakika", " <n> saniye".
QString nkTransferElapsedText(qint64 seconds);
