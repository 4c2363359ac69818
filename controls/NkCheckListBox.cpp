/*
 * Turns the check marks of a list into one comma text and back. Both directions take an item's
 * code from codeOf, so a text written by Nk_CheckedValues can be given to SetNk_CheckedValues as
 * long as the codes are the same and hold no comma.
 */
#include "controls/NkCheckListBox.h"

#include "controls/NkComponentInfo.h"

TNkCheckListBox::TNkCheckListBox(QWidget *parent) : QListWidget(parent)
{
    // the check marks of neighbouring items would touch
    setSpacing(2);
}

QString TNkCheckListBox::GetTanim() const
{
    return nkComponentTanim("TNkCheckListBox");
}

void TNkCheckListBox::SetItems(const QStringList &captions)
{
    clear();
    for (const QString &caption : captions) {
        auto *item = new QListWidgetItem(caption, this);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList TNkCheckListBox::Captions() const
{
    QStringList captions;
    for (int i = 0; i < count(); ++i)
        captions << item(i)->text();
    return captions;
}

bool TNkCheckListBox::Checked(int index) const
{
    // The index must lie between 0 and count() - 1, as item() returns null outside that range.
    return item(index)->checkState() == Qt::Checked;
}

void TNkCheckListBox::SetChecked(int index, bool checked)
{
    item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TNkCheckListBox::ClearChecks()
{
    for (int i = 0; i < count(); ++i)
        SetChecked(i, false);
}

QString TNkCheckListBox::codeOf(int index) const
{
    // Without values the caption serves as code. With fewer values than items, the items left over
    // have an empty code.
    if (m_values.isEmpty())
        return item(index)->text();
    return index < m_values.size() ? m_values.at(index) : QString();
}

QString TNkCheckListBox::Nk_CheckedValues() const
{
    QString text;
    for (int i = 0; i < count(); ++i)
        if (Checked(i))
            text += codeOf(i) + u',';
    return text;
}

void TNkCheckListBox::SetNk_CheckedValues(const QString &text)
{
    // Listeners hear nothing of the single changes. The earlier state is put back at the end, so a
    // block set by the caller stays in force.
    const bool signalsWere = blockSignals(true);
    ClearChecks();
    // "3,5," splits into "3", "5" and an empty piece. The empty one is skipped below, or it would
    // check items that have no code.
    const QStringList pieces = text.split(u',');
    for (int i = 0; i < count(); ++i) {
        const QString code = codeOf(i);
        for (const QString &piece : pieces)
            if (!piece.isEmpty() && code.compare(piece, Qt::CaseInsensitive) == 0)
                SetChecked(i, true);
    }
    blockSignals(signalsWere);
    viewport()->update();
}
