/*
 * Shows a separated text field as check marks and writes the marks back on a click. Both
 * directions set m_updating while they work, since checking an item from code emits the same
 * itemChanged signal as the user does. Loading clears all the marks before setting those found in
 * the field; writing builds the whole text anew from the marks.
 */
#include "controls/NkDbCheckListBox.h"

#include "controls/NkFieldDataLink.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"

#include <QScopeGuard>

TNkDbCheckListBox::TNkDbCheckListBox(QWidget *parent) : TNkCheckListBox(parent), m_link(new NkFieldDataLink(this))
{
    m_link->OnDataChange = [this] { DegerleriYukle(); };
    connect(this, &QListWidget::itemChanged, this, [this] {
        if (!m_updating)
            DegerleriYaz();
    });
}

QString TNkDbCheckListBox::DataField() const
{
    return m_link->FieldName();
}

void TNkDbCheckListBox::SetDataField(const QString &field)
{
    m_link->SetFieldName(field);
}

NkDataSource *TNkDbCheckListBox::DataSource() const
{
    return m_link->DataSource();
}

void TNkDbCheckListBox::SetDataSource(NkDataSource *source)
{
    m_link->SetDataSource(source);
}

bool TNkDbCheckListBox::AlanBagli()
{
    if (m_link->Field())
        return true;
    // Asking has an effect here: without a field the old marks are removed.
    TumunuIsaretle(false);
    return false;
}

void TNkDbCheckListBox::TumunuIsaretle(bool checked)
{
    // The former value is put back, not false, so a call from inside DegerleriYukle or
    // DegerleriYaz does not lift their guard early.
    const bool was = std::exchange(m_updating, true);
    const auto restore = qScopeGuard([this, was] { m_updating = was; });
    for (int i = 0; i < count(); ++i)
        SetChecked(i, checked);
}

void TNkDbCheckListBox::DegerleriYukle()
{
    if (m_updating || !AlanBagli())
        return;
    TumunuIsaretle(false);
    const QString text = m_link->Field()->AsString();
    const bool was = std::exchange(m_updating, true);
    const auto restore = qScopeGuard([this, was] { m_updating = was; });
    for (int i = 0; i < count() && i < Values().size(); ++i) {
        const QString &value = Values().at(i);
        // With the separators on both sides, "A" is found in "|A|B|" but not in "|AB|".
        if (!value.isEmpty() && text.contains(m_separator + value + m_separator))
            SetChecked(i, true);
    }
}

void TNkDbCheckListBox::DegerleriYaz()
{
    // The guard is set before Edit is called, so a data change arriving meanwhile cannot reload
    // the old marks over the new click.
    const bool was = std::exchange(m_updating, true);
    const auto restore = qScopeGuard([this, was] { m_updating = was; });
    NkField *field = m_link->Field();
    if (!field || field->ReadOnly || !m_link->Edit()) {
        TumunuIsaretle(false);
        return;
    }
    QString text = m_separator;
    for (int i = 0; i < count() && i < Values().size(); ++i)
        if (Checked(i) && !Values().at(i).isEmpty())
            text += Values().at(i) + m_separator;
    // With A and C checked out of A, B and C the text is "|A|C|"; with none it is the lone
    // separator, which is stored as an empty text.
    m_link->WithoutDataChange([&] { field->SetAsString(text == m_separator ? QStringLiteral("") : text); });
}
