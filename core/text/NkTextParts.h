#pragma once
#include <QString>

// Named parts of a multi-line text: the lines strictly between a line
// "<[name]>" and a line "</[name]>". Lines are split at CR LF, CR or LF and
// joined with CR LF; marker lines match without regard to letter case, the
// first match counts.
namespace NkText {

// The part's lines (no trailing line break); empty when a marker is missing or
// the end marker comes first.
QString StringGetPart(const QString &text, const QString &name);
// Removes the part with its markers when both are there in order; the result
// is the remaining lines, each ended by CR LF.
QString StringDeletePart(const QString &text, const QString &name);
// Removes the part and appends it anew at the end, each line ended by CR LF.
QString StringSetPart(const QString &text, const QString &name, const QString &value);

} // namespace NkText
