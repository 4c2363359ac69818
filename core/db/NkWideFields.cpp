/*
 * Changes only the String and Memo fields of the dataset; other kinds keep their type, so running
 * it again changes nothing.
 */
#include "core/db/NkWideFields.h"

#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"

void nkWidenTextFields(NkDataSet &dataSet)
{
    for (int i = dataSet.FieldCount() - 1; i >= 0; --i) {
        NkField *field = dataSet.Fields(i);
        if (field->DataType() == NkDataType::String)
            field->SetDataType(NkDataType::WideString);
        else if (field->DataType() == NkDataType::Memo)
            field->SetDataType(NkDataType::WideMemo);
    }
}
