#pragma once
#include "grid/NkGridColumn.h"

#include <QString>

// The column layout files of a grid. Callers name the file with ".ini"; the
// layout itself lives beside it as ".agr" (INI text, one section per field),
// and an ".ini" file of that name is the older binary layout, converted once.
namespace NkGridLayout {

// Applies a saved layout to the columns. A legacy ".ini" file is applied when
// its record count matches the columns, else kept as ".bak"; either way it
// gives way to an ".agr" file written from the columns. Returns true when the
// layout carried a frozen-column count (then put into fixedCols). A damaged
// file leaves what was applied before the damage.
bool read(const QString &iniName, TNkGridColumns &columns, int &fixedCols);

// Writes the columns as the ".agr" layout, keeping sections of fields no
// longer shown; deletes a legacy ".ini" of that name.
void write(const QString &iniName, const TNkGridColumns &columns, int fixedCols);

// The ".agr" name of a layout named with ".ini".
QString agrName(const QString &iniName);

} // namespace NkGridLayout
