#pragma once
#include <QVariant>

// The value as a database driver binds it: exact decimals as C-form text,
// which every engine converts to its own decimal type without loss; a moment
// whole (core/db/NkMoment.h), where the driver would bind NULL for a reading
// the machine's zone skips.
QVariant nkBindValue(const QVariant &value);
