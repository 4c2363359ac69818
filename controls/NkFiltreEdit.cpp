/*
 * A text edit that turns its input into a filter condition. Ready SQL in F_SQLCode takes
 * precedence once something is typed; otherwise the text is compared with the column piece by
 * piece. With empty input, the null tests still apply through that second path.
 */
#include "controls/NkFiltreEdit.h"

#include "controls/NkComponentInfo.h"
#include "controls/NkFiltreCode.h"

#include <QKeyEvent>
#include <QToolButton>

TNkFiltreEdit::TNkFiltreEdit(QWidget *parent) : TNkBtnEdit(parent)
{
    SetButtonWidth(0);
    SetShowButton(false);
}

QString TNkFiltreEdit::GetTanim() const
{
    return nkComponentTanim("TNkFiltreEdit");
}

void TNkFiltreEdit::GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const
{
    SQL.clear();
    if (!NkFiltreCode::groupMatches(F_FiltreGrubu, FilterGroup))
        return;
    if (!F_SQLCode.trimmed().isEmpty() && !text().trimmed().isEmpty()) {
        const QString filled = NkFiltreCode::fillSqlCode(F_SQLCode, F_Collate, text());
        // Just a blank is put in front, so a joining AND has to come from F_SQLCode itself.
        if (!filled.isEmpty())
            SQL = u' ' + filled;
        return;
    }
    const QString column = NkFiltreCode::column(FieldName, F_FieldName);
    if (column.isEmpty())
        return;
    SQL = NkFiltreCode::BuildFilterCode(column, text().trimmed(), F_Ayirac, F_UpperType, F_FilterType, F_FieldType);
}

void TNkFiltreEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Backspace and other control characters pass on to the edit, while a minus sign or comma is
    // swallowed. Pasted text does not come through here as typed characters; BuildFilterCode drops
    // its non-integer pieces.
    if (F_FieldType == ftInteger && !typed.isEmpty() && typed.at(0).isPrint()
        && !(typed.at(0) >= u'0' && typed.at(0) <= u'9')) {
        event->accept();
        return;
    }
    TNkBtnEdit::keyPressEvent(event);
}

void TNkFiltreEdit::TextChanged()
{
    // Passing on only a differing text lets two edits that sync with each other come to rest.
    if (SyncEdit && SyncEdit->text() != text())
        SyncEdit->setText(text());
}
