/*
 * Binds a time edit to a date-time field, passing the time between them as a fraction of a day.
 * The edit is read-only until the link is editing; a key that changes the text asks for edit state
 * before the base class handles it. Leaving the edit completes a half-typed time, and only a
 * possible one goes on to the field.
 */
#include "controls/NkDBTimeEdit.h"

#include "controls/NkFieldDataLink.h"
#include "core/NkErrors.h"
#include "core/db/NkField.h"
#include "core/db/NkMoment.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Day zero of the stored date-times.
const QDate ZeroDate(1899, 12, 30);

} // namespace

// Deleting, pasting and cutting count even while the edit is read-only, because the caller uses
// the answer to leave that state. Digits of the number pad carry the same key codes as those of
// the main row.
bool nkKeyEditsField(const QKeyEvent *event, bool readOnly)
{
    const int key = event->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace || event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Cut))
        return true;
    if (key == Qt::Key_Insert && (event->modifiers() & Qt::ShiftModifier))
        return !readOnly;
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

TNkDBTimeEdit::TNkDBTimeEdit(QWidget *parent) : TNkTimeEdit(parent), m_link(new NkFieldDataLink(this))
{
    setReadOnly(true);
    m_link->OnDataChange = [this] { showField(); };
    m_link->OnUpdateData = [this] { writeField(); };
    m_link->OnEditingChange = [this] { setReadOnly(!m_link->Editing()); };
    connect(this, &QLineEdit::textEdited, m_link, &NkFieldDataLink::Modified);
}

QString TNkDBTimeEdit::DataField() const
{
    return m_link->FieldName();
}

void TNkDBTimeEdit::SetDataField(const QString &field)
{
    m_link->SetFieldName(field);
}

NkDataSource *TNkDBTimeEdit::DataSource() const
{
    return m_link->DataSource();
}

void TNkDBTimeEdit::SetDataSource(NkDataSource *source)
{
    m_link->SetDataSource(source);
    setReadOnly(!m_link->Editing());
}

void TNkDBTimeEdit::showField()
{
    const NkField *field = m_link->Field();
    if (!field || field->IsNull()) {
        SetTime(EmptyTime);
        return;
    }
    // 06:00 is 21600000 ms after midnight, which gives 0.25.
    SetTime(field->AsDateTime().time().msecsSinceStartOfDay() / 86400000.0);
}

void TNkDBTimeEdit::writeField()
{
    NkField *field = m_link->Field();
    // An impossible time aborts the update before the field is touched; NormalizeTime has already
    // told the user.
    if (!NormalizeTime())
        throw NkAbort();
    const QString shown = text();
    // The text of an empty masked edit can still hold the separator, so emptiness is judged by
    // digits.
    const bool hasDigit = std::any_of(shown.cbegin(), shown.cend(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit || IsEmpty()) {
        field->Clear();
        return;
    }
    const QDate day = field->IsNull() ? ZeroDate : field->AsDateTime().date();
    // The fraction is seldom exact in binary, so it is rounded to whole milliseconds: 14:30 is
    // about 0.6041667 and gives 52200000.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(qRound64(Time() * 86400000.0)));
    field->SetAsDateTime(nkMoment(day, time));
}

void TNkDBTimeEdit::keyPressEvent(QKeyEvent *event)
{
    // The lock is lifted before the base class sees the key, otherwise the first keystroke would
    // be lost.
    if (nkKeyEditsField(event, isReadOnly()) && m_link->Edit())
        setReadOnly(false);
    TNkTimeEdit::keyPressEvent(event);
}

void TNkDBTimeEdit::focusOutEvent(QFocusEvent *event)
{
    // This calls QLineEdit directly, passing over TNkTimeEdit's handler, which would normalize too
    // and show the message for an impossible time twice.
    QLineEdit::focusOutEvent(event);
    if (NormalizeTime())
        m_link->UpdateOnExit(*this);
}
