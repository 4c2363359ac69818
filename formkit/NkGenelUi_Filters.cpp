/*
 * Turns a form's filter controls into SQL text, resets them, and keeps customised comparisons in
 * an ini file. FFormSQLKodAktar and FFormTemizle walk the components and pass over those outside
 * the requested group; CompFiltreKodu asks one control for its fragment, and a blank fragment adds
 * no condition. Saving and loading comparisons go through Customisable, which presents two
 * different comparison enums as plain ordinals, so the order of the enum values is part of the
 * file format.
 */
#include "formkit/NkGenelUi.h"

#include "controls/NkFiltreChoice.h"
#include "controls/NkFiltreDateTime.h"
#include "controls/NkFiltreEdit.h"
#include "controls/NkFiltreLangEdit.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "formkit/NkFormWalk.h"
#include "formkit/NkListQueryLines.h"

using namespace Qt::StringLiterals;

namespace {

// The comparison of a customisable control, as its ordinal; null for other components.
struct Customisable
{
    // Null marks a component that has no changeable comparison; saving and loading both test it
    // before using the other members.
    QObject *control = nullptr;
    bool customized = false;
    int filterType = 0;
    // Highest ordinal accepted for the control's own enum, used to refuse larger numbers from the
    // file.
    int lastType = 0;
    // Holds a reference to the control's filter, so it must not be kept longer than the control.
    std::function<void(int)> setFilterType;
};

template <class Comparison> Customisable customisable(QObject *control, NkColumnFilter<Comparison> &filter,
                                                      Comparison last)
{
    return {control, filter.F_Customized, int(filter.F_FilterType), int(last),
            [&filter](int ordinal) { filter.F_FilterType = Comparison(ordinal); }};
}

Customisable customisableOf(QObject *component)
{
    if (auto *edit = qobject_cast<TNkFiltreEdit *>(component))
        return customisable<TFilterType>(edit, *edit, ftSQLCode);
    if (auto *combo = qobject_cast<TNkFiltreComboBox *>(component))
        return customisable<TFilterType>(combo, *combo, ftSQLCode);
    if (auto *date = qobject_cast<TNkFiltreDateEdit *>(component))
        return customisable<TDateFilterType>(date, *date, dftEmpty);
    if (auto *number = qobject_cast<TNkFiltreCalcEdit *>(component))
        return customisable<TDateFilterType>(number, *number, dftEmpty);
    return {};
}

// No separator is added after the directory, so IniDizini has to end with one. Prefix 2 gives
// FilterCustCriter2.ini.
QString customCriteriaFile(const TNkGenelCmp &genel, const QString &prefix)
{
    return genel.IniDizini() + u"FilterCustCriter"_s + prefix + u".ini"_s;
}

QString classOf(const QObject *form)
{
    return QString::fromLatin1(form->metaObject()->className());
}

} // namespace

void NkGenelUi::CompFiltreKodu(const QObject *control, const QString &group, QString &sql) const
{
    // Cleared first, so a component of no known type yields an empty fragment and not what the
    // caller's string held before.
    sql.clear();
    if (const auto *edit = qobject_cast<const TNkFiltreEdit *>(control))
        edit->GetFilterCode({}, group, sql);
    else if (const auto *combo = qobject_cast<const TNkFiltreComboBox *>(control))
        combo->GetFilterCode({}, group, sql);
    else if (const auto *radio = qobject_cast<const TNkFiltreRadioGroup *>(control))
        radio->GetFilterCode(group, sql);
    else if (const auto *date = qobject_cast<const TNkFiltreDateEdit *>(control))
        date->GetFilterCode({}, group, sql);
    else if (const auto *number = qobject_cast<const TNkFiltreCalcEdit *>(control))
        number->GetFilterCode({}, group, sql);
    else if (const auto *coded = qobject_cast<const TNkFiltreLangCombo *>(control))
        coded->GetFilterCode({}, group, sql);
    else if (const auto *time = qobject_cast<const TNkFiltreTimeEdit *>(control))
        time->GetFilterCode({}, group, sql);
    else if (const auto *multi = qobject_cast<const TNkFiltreLangEdit *>(control))
        multi->GetFilterCode({}, group, sql);
}

void NkGenelUi::FFormSQLKodAktar(NkDataSet *query, QObject *form, QString &text, const QString &group) const
{
    text.clear();
    QStringList collected;
    nkWalkComponents(form, [&](QObject *component) {
        if (!TNkGenelCmp::FiltreGrubuUygun(component, group))
            return;
        QString fragment;
        CompFiltreKodu(component, group, fragment);
        if (fragment.trimmed().isEmpty())
            return;
        // With a query the fragments go straight into it and text stays empty. Without one,
        // fragments A and B come back in text as two lines, each ended by CR LF.
        if (query)
            nkAddQueryLine(query, fragment);
        else
            collected << fragment;
    });
    if (!query)
        for (const QString &line : std::as_const(collected))
            text += line + u"\r\n"_s;
}

void NkGenelUi::FFormTemizle(QObject *form, const QString &group) const
{
    nkWalkComponents(form, [&](QObject *component) {
        // The group test must come first: the cast to QWidget is unchecked and relies on it to let
        // no other object through. Disabled controls keep their value.
        if (!TNkGenelCmp::FiltreGrubuUygun(component, group) || !static_cast<QWidget *>(component)->isEnabled())
            return;
        if (auto *edit = qobject_cast<TNkFiltreEdit *>(component)) {
            edit->clear();
        } else if (auto *combo = qobject_cast<TNkFiltreComboBox *>(component)) {
            // An editable combo gets a space, which criterionValue treats as blank.
            if (combo->isEditable())
                combo->setEditText(u" "_s);
            else
                combo->setCurrentIndex(0);
        } else if (auto *radio = qobject_cast<TNkFiltreRadioGroup *>(component)) {
            // A default below -1 leaves the current choice alone.
            if (radio->F_DefaultIndex >= -1)
                radio->SetItemIndex(radio->F_DefaultIndex);
        } else if (auto *date = qobject_cast<TNkFiltreDateEdit *>(component)) {
            date->ClearDate();
        } else if (auto *time = qobject_cast<TNkFiltreTimeEdit *>(component)) {
            time->SetTime(TNkTimeEdit::EmptyTime);
        } else if (auto *number = qobject_cast<TNkFiltreCalcEdit *>(component)) {
            number->setValue(0);
        } else if (auto *coded = qobject_cast<TNkFiltreLangCombo *>(component)) {
            coded->setCurrentIndex(coded->F_ItemIndex > 0 ? coded->F_ItemIndex : 0);
        } else if (auto *multi = qobject_cast<TNkFiltreLangEdit *>(component)) {
            multi->NK_CheckClearSelection();
        }
    });
}

// Codes 0 to 5 index Operators; 6 to 9 are LIKE tests, with the wildcard joined on before quoting
// so that it lies inside the literal: code 6 with Ab quotes Ab%. Codes 10 and 11 ignore value, and
// any other code leaves text as it was.
void NkGenelUi::SQLFiltreKodOlustur(const QString &value, int code, QString &text)
{
    static const char *const Operators[] = {"=", "<", ">", "<>", "<=", ">="};
    if (code >= 0 && code <= 5)
        text = QString::fromLatin1(Operators[code]) + nkSqlQuoted(value);
    else if (code == 6)
        text = u" LIKE "_s + nkSqlQuoted(value + u'%');
    else if (code == 7)
        text = u" NOT LIKE "_s + nkSqlQuoted(value + u'%');
    else if (code == 8)
        text = u" LIKE "_s + nkSqlQuoted(u'%' + value + u'%');
    else if (code == 9)
        text = u" NOT LIKE "_s + nkSqlQuoted(u'%' + value + u'%');
    else if (code == 10)
        text = u" IS NULL"_s;
    else if (code == 11)
        text = u" IS NOT NULL"_s;
}

void NkGenelUi::FFormOzellestirmeKaydet(QObject *form, const QString &prefix) const
{
    if (form->property("NesneOzellestirmeYuklendi").toBool())
        return;
    NkIniFile ini(customCriteriaFile(m_genel, prefix));
    const QString section = classOf(form);
    // The whole section is rewritten, so a control that is no longer customised loses its old
    // line.
    ini.eraseSection(section);
    nkWalkComponents(form, [&](QObject *component) {
        const Customisable control = customisableOf(component);
        if (control.control && control.customized)
            ini.writeString(section, component->objectName(), QString::number(control.filterType));
    });
    ini.updateFile();
}

void NkGenelUi::FFormOzellestirmeYukle(QObject *form, const QString &prefix) const
{
    const NkIniFile ini(customCriteriaFile(m_genel, prefix));
    const QString section = classOf(form);
    // A form class with nothing saved keeps the comparisons its controls have now.
    if (!ini.sectionExists(section))
        return;
    nkWalkComponents(form, [&](QObject *component) {
        const Customisable control = customisableOf(component);
        if (!control.control || !ini.valueExists(section, component->objectName()))
            return;
        // Text that is not a whole number leaves this false and the control's comparison
        // unchanged.
        bool number = false;
        const int ordinal = ini.readString(section, component->objectName(), QString()).toInt(&number);
        // the two null tests are never taken from the file; nor is what the control has no comparison for
        if (number && ordinal >= 0 && ordinal <= control.lastType && ordinal != ftIsNull && ordinal != ftIsNotNull)
            control.setFilterType(ordinal);
    });
}
