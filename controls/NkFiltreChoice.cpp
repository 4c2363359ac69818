/*
 * Turns the selection of a drop-down or radio group into a piece of a WHERE clause. The
 * GetFilterCode methods empty SQL first, so an early return means no filter, and they answer only
 * when the asked group equals the control's own. The condition then comes from the shown text,
 * from a code compared with a column, or from a complete condition. Codes and conditions sit in
 * lists matched to the items by position, so both must keep the same order.
 */
#include "controls/NkFiltreChoice.h"

#include "controls/NkComponentInfo.h"
#include "controls/NkFiltreCode.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The line of a list for the selected index, or empty.
QString lineFor(const QStringList &lines, int index)
{
    // Index -1, which Qt gives when nothing is selected, and a list shorter than the items both
    // end up as empty text.
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}

} // namespace

QString TNkFiltreComboBox::GetTanim() const
{
    return nkComponentTanim("TNkFiltreComboBox");
}

void TNkFiltreComboBox::GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const
{
    SQL.clear();
    if (!NkFiltreCode::groupMatches(F_FiltreGrubu, FilterGroup))
        return;
    // The line is a whole condition, so column and comparison play no part: "A=1" becomes " AND
    // A=1".
    if (F_SQLCode) {
        const QString condition = lineFor(Values, currentIndex());
        if (!condition.trimmed().isEmpty())
            SQL = u" AND "_s + condition;
        return;
    }
    const QString column = NkFiltreCode::column(FieldName, F_FieldName);
    if (!column.isEmpty())
        SQL = NkFiltreCode::BuildFilterCode(column, currentText(), F_Ayirac, F_UpperType, F_FilterType, FtString);
}

QString TNkFiltreLangCombo::GetTanim() const
{
    return nkComponentTanim("TNkFiltreLangCombo");
}

QString TNkFiltreLangCombo::GetValue() const
{
    return lineFor(Values, currentIndex());
}

void TNkFiltreLangCombo::SetValue(const QString &Value, int DefaultIndex)
{
    // Stops at the shorter of the two lists, so a code without an item is not selected; the first
    // match wins.
    for (int i = 0; i < Values.size() && i < count(); ++i) {
        if (Values.at(i).compare(Value, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(i);
            return;
        }
    }
    // A negative default leaves the current selection as it is.
    if (DefaultIndex >= 0)
        setCurrentIndex(DefaultIndex);
}

void TNkFiltreLangCombo::GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const
{
    SQL.clear();
    const QString column = NkFiltreCode::column(FieldName, F_FieldName);
    if (column.isEmpty() || !NkFiltreCode::groupMatches(F_FiltreGrubu, FilterGroup))
        return;
    const QString value = lineFor(Values, currentIndex()).trimmed();
    if (currentIndex() < 0 || currentText().trimmed().isEmpty() || value.isEmpty())
        return;
    // The null tests stand last in the enum, so one comparison covers them. They too need a chosen
    // item with a caption and a code, because that check comes first.
    if (F_FilterType >= dftIsNull) {
        SQL = NkFiltreCode::nullTest(column, F_FilterType);
        return;
    }
    // codes go in unquoted, so they must be numbers or complete literals
    if (!NkFiltreCode::isValueList(value))
        return;
    // IN lets one item carry several codes: "1,2" with dftEsit gives " AND A IN(1,2)", while "5"
    // with dftBuyuk gives " AND A>5".
    SQL = u" AND "_s + column
        + (F_FilterType == dftEsit ? u" IN("_s + value + u')' : NkFiltreCode::dateOperator(F_FilterType) + value);
}

TNkFiltreRadioGroup::TNkFiltreRadioGroup(QWidget *parent) : QGroupBox(parent), m_buttons(new QButtonGroup(this))
{
    // SetItems adds its buttons through layout(), which would be null without this.
    new QVBoxLayout(this);
}

QString TNkFiltreRadioGroup::GetTanim() const
{
    return nkComponentTanim("TNkFiltreRadioGroup");
}

void TNkFiltreRadioGroup::SetItems(const QStringList &captions)
{
    for (QAbstractButton *button : m_buttons->buttons())
        delete button;
    // Ids count from 0, so the checked id doubles as the index into F_SQLValues.
    int id = 0;
    for (const QString &caption : captions) {
        auto *button = new QRadioButton(caption, this);
        layout()->addWidget(button);
        m_buttons->addButton(button, id++);
    }
}

QStringList TNkFiltreRadioGroup::Items() const
{
    QStringList captions;
    for (const QAbstractButton *button : m_buttons->buttons())
        captions << button->text();
    return captions;
}

int TNkFiltreRadioGroup::ItemIndex() const
{
    return m_buttons->checkedId();
}

void TNkFiltreRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton *button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // no item: every button off
    m_buttons->setExclusive(false);
    // An exclusive group does not let its checked button be switched off, so exclusivity is
    // suspended for this loop.
    for (QAbstractButton *other : m_buttons->buttons())
        other->setChecked(false);
    m_buttons->setExclusive(true);
}

void TNkFiltreRadioGroup::GetFilterCode(const QString &FilterGroup, QString &SQL) const
{
    SQL.clear();
    if (!NkFiltreCode::groupMatches(F_FiltreGrubu, FilterGroup))
        return;
    const QString condition = lineFor(F_SQLValues, ItemIndex());
    if (!condition.trimmed().isEmpty())
        SQL = u" AND "_s + condition;
}
