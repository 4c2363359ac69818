/*
 * Applies one display format to the numeric fields of a list, with a type switch deciding which
 * qualify.
 */
#include "core/genel/NkFieldFormats.h"

#include "core/db/NkField.h"

namespace {

bool sayisal(NkDataType type)
{
    switch (type) {
    case NkDataType::SmallInt:
    case NkDataType::Integer:
    case NkDataType::LargeInt:
    case NkDataType::Float:
    case NkDataType::Currency:
    case NkDataType::BCD: return true;
    default: return false;
    }
}

} // namespace

void FieldHassAyarla(const QList<NkField *> &fields, const QString &displayFormat)
{
    for (NkField *field : fields) {
        // The null test must come first, since the type is read through the pointer.
        if (field && sayisal(field->DataType()))
            field->DisplayFormat = displayFormat;
    }
}
