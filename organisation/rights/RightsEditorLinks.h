#pragma once
#include <QList>
#include <QString>
#include <functional>

// What the rights editor needs from forms built elsewhere: the main form's
// terminal list and the personnel search. Each is set by its owner; an empty
// hook means there is nothing to offer (no terminals, no choice).
struct RightsEditorLinks
{
    // TAnaF::TerminalListesiGetir: the known terminals, one a line.
    std::function<QString()> TerminalListesiGetir;
    // The personnel search shown modally; returns its AramaBLKODU (0 when
    // nothing was chosen) and, with multi-select, the selected rows' keys in
    // selection order.
    std::function<qint64(bool cokluSecim, QList<qint64> *secilenler)> PersonelAra;
    // The company search; returns its AramaBLKODU.
    std::function<qint64()> SirketAra;

    static RightsEditorLinks &Instance();
};
