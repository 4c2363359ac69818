/*
 * Keeps an input control and a field in step in both directions. Source signals lead to Reload,
 * which shows the field; user input goes to userChanged, which asks for edit state and marks the
 * input pending until UpdateData writes it. Flags break the loops between the two: m_loading mutes
 * signals caused by showing a value, m_entering protects typed text while the edit starts, and
 * m_writing ignores the field's own change signal during a write.
 */
#include "controls/NkFieldBinding.h"

#include "core/NkErrors.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkDataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>

NkFieldBinding::NkFieldBinding(QWidget *control, NkDataSource *source, const QString &fieldName)
    : QObject(control), m_control(control), m_fieldName(fieldName)
{
    control->installEventFilter(this);
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // textEdited comes only from the user, not from setText, so it needs no m_loading test,
        // unlike the combo and memo signals below.
        connect(edit, &QLineEdit::textEdited, this, [this] { userChanged(false); });
        connect(edit, &QLineEdit::editingFinished, this, &NkFieldBinding::UpdateData);
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        // A click is a finished input, so it is written at once; setChecked in showText does not
        // emit clicked.
        connect(check, &QCheckBox::clicked, this, [this] { userChanged(true); });
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        connect(combo, &QComboBox::activated, this, [this] { userChanged(true); });
        connect(combo, &QComboBox::editTextChanged, this, [this] {
            if (!m_loading)
                userChanged(false);
        });
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        connect(memo, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_loading)
                userChanged(false);
        });
    } else if (auto *memo = qobject_cast<QTextEdit *>(control)) {
        connect(memo, &QTextEdit::textChanged, this, [this] {
            if (!m_loading)
                userChanged(false);
        });
    }
    // Comes last because it already shows the field. ValueChecked, ValueUnchecked and Values still
    // have their defaults here; changes made afterwards show at the next Reload.
    SetDataSource(source);
}

void NkFieldBinding::SetDataSource(NkDataSource *source)
{
    // Without this the former source would go on triggering reloads and writes.
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_source = source;
    if (source) {
        // while the input itself starts the edit, what was typed stays
        const auto reloadUnlessEntering = [this] {
            if (!m_entering)
                Reload();
        };
        m_links << connect(source, &NkDataSource::dataChanged, this, reloadUnlessEntering)
                << connect(source, &NkDataSource::stateChanged, this, reloadUnlessEntering)
                << connect(source, &NkDataSource::fieldChanged, this,
                           [this](NkField *field) {
                               if (!m_writing && !m_entering && (!field || field == Field()))
                                   Reload();
                           })
                << connect(source, &NkDataSource::updateData, this, &NkFieldBinding::UpdateData);
    }
    Reload();
}

void NkFieldBinding::SetDataField(const QString &fieldName)
{
    m_fieldName = fieldName;
    Reload();
}

// Looked up on each call instead of being kept, so no field pointer outlives a closed dataset.
NkField *NkFieldBinding::Field() const
{
    NkDataSet *dataSet = m_source ? m_source->DataSet() : nullptr;
    return dataSet && dataSet->Active() ? dataSet->FindField(m_fieldName) : nullptr;
}

QString NkFieldBinding::controlText() const
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_control))
        return edit->text();
    if (auto *check = qobject_cast<QCheckBox *>(m_control))
        return check->isChecked() ? ValueChecked : ValueUnchecked;
    // With Values "A" and "B", choosing the second item stores "B". With no item chosen the index
    // is -1 and value() returns an empty string.
    if (auto *combo = qobject_cast<QComboBox *>(m_control))
        return Values.isEmpty() ? combo->currentText() : Values.value(combo->currentIndex());
    if (auto *memo = qobject_cast<QPlainTextEdit *>(m_control))
        return memo->toPlainText();
    if (auto *memo = qobject_cast<QTextEdit *>(m_control))
        return memo->toPlainText();
    return {};
}

void NkFieldBinding::showText(const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_control)) {
        // setText moves the cursor to the end and clears the undo history, so an unchanged text is
        // left alone.
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto *check = qobject_cast<QCheckBox *>(m_control)) {
        check->setChecked(text == ValueChecked);
    } else if (auto *combo = qobject_cast<QComboBox *>(m_control)) {
        // A text that isn't found gives -1, which leaves a non-editable combo with no selection.
        const int index = Values.isEmpty() ? combo->findText(text) : int(Values.indexOf(text));
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(index);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_control)) {
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    } else if (auto *memo = qobject_cast<QTextEdit *>(m_control)) {
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    }
}

void NkFieldBinding::Reload()
{
    if (!m_control)
        return;
    m_pending = false;
    // setEditText and setPlainText emit the same signals as typing; without the flag, merely
    // showing a row would put the dataset into edit state.
    m_loading = true;
    const NkField *field = Field();
    QString text;
    // A Boolean field goes through AsBoolean, so the check box doesn't depend on how the field
    // words its display text.
    if (field)
        text = qobject_cast<QCheckBox *>(m_control) && field->DataType() == NkDataType::Boolean
            ? (field->AsBoolean() ? ValueChecked : ValueUnchecked)
            : field->DisplayText();
    showText(text);
    m_loading = false;
}

void NkFieldBinding::userChanged(bool writeNow)
{
    bool editing = false;
    {
        // BeginEdit can make the source signal a state change, and a Reload then would replace the
        // typed text with the old value. The guard clears the flag even when an exception other
        // than NkAbort passes through.
        m_entering = true;
        const auto entered = qScopeGuard([this] { m_entering = false; });
        try {
            editing = m_source && Field() && m_source->BeginEdit();
        } catch (const NkAbort &) {
            editing = false;
        }
    }
    // No field, or an edit that was refused: the control goes back to the field's value.
    if (!editing) {
        Reload();
        return;
    }
    m_pending = true;
    if (writeNow)
        UpdateData();
}

void NkFieldBinding::UpdateData()
{
    NkField *field = Field();
    // Only input made by the user is pending, so tabbing through a control writes nothing. On
    // Return and then focus loss, the second call finds nothing left to write.
    if (!m_pending || !field || m_writing)
        return;
    m_pending = false;
    m_writing = true;
    const auto done = qScopeGuard([this] { m_writing = false; });
    const QString text = controlText();
    if (field->DataType() == NkDataType::Boolean && qobject_cast<QCheckBox *>(m_control))
        field->SetAsBoolean(text == ValueChecked);
    else
        field->SetText(text);
}

bool NkFieldBinding::eventFilter(QObject *watched, QEvent *event)
{
    // The memos have no editingFinished signal, so leaving them is noticed here. The event is
    // still passed on.
    if (watched == m_control && event->type() == QEvent::FocusOut)
        UpdateData();
    return QObject::eventFilter(watched, event);
}
