#pragma once
#include <QString>

// The tab caption with "&" before its accelerator: the first character that
// is not a blank, not "A"/"a", not a Turkish letter outside ASCII and not yet
// in `used` (any case); the last character is taken even when used. The
// chosen character joins `used` when the caption is longer than one
// character. No character qualifying: "&" at the end.
QString nkTabAccelerator(const QString &caption, QString &used);
