/*
 * Date, time and check box editors for a grid cell. The date editor works through a data link:
 * field changes refresh it, the user's changes mark the link modified, and StoreDate writes back.
 * The check box leaves its value to a field binding. With a grid set, Up and Down are handed over
 * as they are, while Enter and Tab both arrive as Tab; without one they keep their usual handling.
 */
#include "grid/NkDGEditors.h"

#include "controls/NkFieldBinding.h"
#include "controls/NkFieldDataLink.h"
#include "core/db/NkField.h"
#include "core/db/NkMoment.h"
#include "grid/NKRXDBGrid.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace {

bool isArrowUpDown(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TNkDGDateEdit::TNkDGDateEdit(QWidget *parent, TNKRXDBGrid *grid)
    : QDateEdit(parent), m_grid(grid), m_link(new NkFieldDataLink(this))
{
    setCalendarPopup(true);
    // The earliest date stands for blank. Qt shows the special value text in its place, and that
    // text is a space because an empty one would turn the feature off.
    setMinimumDate(QDate(1899, 12, 30));
    setSpecialValueText(QStringLiteral(" "));
    m_link->OnDataChange = [this] { showField(); };
    m_link->OnUpdateData = [this] { StoreDate(); };
    // loading the field blocks this signal, so every change here is the user's
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (m_link->Edit())
            m_link->Modified();
    });
}

void TNkDGDateEdit::Bind(NkDataSource *source, const QString &fieldName)
{
    m_link->SetDataSource(source);
    m_link->SetFieldName(fieldName);
    showField();
}

void TNkDGDateEdit::showField()
{
    const NkField *field = m_link->Field();
    const QSignalBlocker quiet(this);
    // Only the date part is shown; StoreDate puts the time back from the field.
    setDate(!field || field->IsNull() ? minimumDate() : field->AsDateTime().date());
}

void TNkDGDateEdit::StoreDate()
{
    NkField *field = m_link->Field();
    if (!field || !m_link->Editing())
        return;
    m_link->WithoutDataChange([&] {
        // A field that is not a plain date keeps its time: 5 March 14:30 changed to 8 March is
        // stored as 8 March 14:30, and a null field gets midnight.
        if (IsBlank())
            field->Clear();
        else if (field->DataType() == NkDataType::Date)
            field->SetValue(date());
        else
            field->SetAsDateTime(nkMoment(date(), field->IsNull() ? QTime(0, 0) : field->AsDateTime().time()));
    });
}

void TNkDGDateEdit::focusOutEvent(QFocusEvent *event)
{
    // Half-typed text is turned into a date first, or StoreDate would write the previous one.
    interpretText();
    StoreDate();
    QDateEdit::focusOutEvent(event);
}

void TNkDGDateEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // With the calendar open, Enter belongs to the base class rather than the grid.
    const bool dropped = calendarWidget() && calendarWidget()->isVisible();
    if (m_grid && (isArrowUpDown(key) || (isEnter(key) && !dropped) || key == Qt::Key_Tab)) {
        // The grid may leave the cell on this key, so the date is stored beforehand.
        interpretText();
        StoreDate();
        m_grid->TakeKeyFromEditor(isArrowUpDown(key) ? key : Qt::Key_Tab);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

TNkDGTimeEdit::TNkDGTimeEdit(QWidget *parent, TNKRXDBGrid *grid) : TNkDBTimeEdit(parent), m_grid(grid) {}

void TNkDGTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_grid && (isArrowUpDown(key) || isEnter(key) || key == Qt::Key_Tab)) {
        // leaving writes the time before the grid moves on
        m_grid->TakeKeyFromEditor(isArrowUpDown(key) ? key : Qt::Key_Tab);
        return;
    }
    TNkDBTimeEdit::keyPressEvent(event);
}

TNkDGCheckBox::TNkDGCheckBox(QWidget *parent, TNKRXDBGrid *grid) : QCheckBox(parent), m_grid(grid) {}

void TNkDGCheckBox::Bind(NkDataSource *source, const QString &fieldName, bool booleanField)
{
    // One binding is created on first use and pointed at the new field on later calls.
    if (!m_binding)
        m_binding = new NkFieldBinding(this, source, fieldName);
    // The two texts are set before the reload, so the box state is worked out with the pair that
    // fits the field.
    m_binding->ValueChecked = booleanField ? QStringLiteral("True") : QStringLiteral("1");
    m_binding->ValueUnchecked = booleanField ? QStringLiteral("False") : QStringLiteral("0");
    m_binding->SetDataSource(source);
    m_binding->SetDataField(fieldName);
    m_binding->Reload();
}

void TNkDGCheckBox::nextCheckState()
{
    // The base class moves the state on first, so isChecked() is already the new one. With
    // "Yes;No", ticking shows "Yes" and unticking "No"; without a semicolon the text stays.
    QCheckBox::nextCheckState();
    if (const qsizetype split = Caption2.indexOf(u';'); split >= 0)
        setText(isChecked() ? Caption2.left(split) : Caption2.mid(split + 1));
}

void TNkDGCheckBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_grid && (isArrowUpDown(key) || isEnter(key) || key == Qt::Key_Tab)) {
        m_grid->TakeKeyFromEditor(isArrowUpDown(key) ? key : Qt::Key_Tab);
        return;
    }
    // Swallowed with or without a grid, since a Qt button may move the focus on these keys.
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        return;
    QCheckBox::keyPressEvent(event);
}
