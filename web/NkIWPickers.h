#pragma once
#include <QString>

class NkWebControl;

// The current request comes from a phone or a tablet (its user agent alone).
bool MobilTarayici();
// The control and every parent of it are visible.
bool TumuGorunur(const NkWebControl &control);
// The touch pickers of time and date edits on mobile browsers.
void MobiscrollSaat(NkWebControl &control, const QString &header);
void MobiscrollTarih(NkWebControl &control, const QString &header);
// Item texts as the browser's list shows them: markup characters, the
// backslash and the codes 160 to 255 as HTML references.
QString nkIWItemText(const QString &text);
