/*
 * Turns decimals into text and sends every other value through nkMomentValue before binding.
 */
#include "core/db/NkBindValue.h"

#include "core/db/NkDecimal.h"
#include "core/db/NkMoment.h"

QVariant nkBindValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<NkDecimal>())
        return value.value<NkDecimal>().toString();
    return nkMomentValue(value);
}
