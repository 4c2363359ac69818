/*
 * Saves the values of a form's filter controls as a named section of an ini file and puts them
 * back later. Saving walks the components, turns supported controls into text through
 * criterionValue and writes it under the object name. Loading resets the form, finds the controls
 * by those names and hands the text to applyCriterionValue, so the two functions must agree on the
 * format for a control type. The comparisons chosen in the controls are saved and loaded
 * separately, with the prefix 2. BindCriteriaPopup connects both directions to the popup.
 */
#include "formkit/NkGenelUi.h"

#include "controls/NkFFormExtPopup.h"
#include "controls/NkFiltreChoice.h"
#include "controls/NkFiltreDateTime.h"
#include "controls/NkFiltreEdit.h"
#include "controls/NkFiltreLangEdit.h"
#include "controls/NkMainFormCaption.h"
#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormWalk.h"

#include <QAction>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Day zero of the stored date values.
const QDate ZeroDate(1899, 12, 30);
// What a user types into a date filter to mean today.
const QString TodayWord = u"Date"_s;

// Takes a comma or a dot as the decimal sign, so 3,5 gives 3.5. Text with both, such as 1.234,5,
// becomes 1.234.5, does not parse and gives the default, as inf and nan do.
double storedNumber(const QString &text, double defaultValue)
{
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

int storedIndex(const QString &text, int defaultValue)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : defaultValue;
}

// The value a filter control keeps in a named criterion; null for none.
std::optional<QString> criterionValue(const QObject *component)
{
    // Blank text counts as no value, but other text is kept with its outer spaces.
    const auto unlessBlank = [](const QString &text) {
        return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    if (const auto *edit = qobject_cast<const TNkFiltreEdit *>(component))
        return unlessBlank(edit->text());
    if (const auto *combo = qobject_cast<const TNkFiltreComboBox *>(component))
        return combo->isEditable() ? unlessBlank(combo->currentText())
                                   : std::optional<QString>(QString::number(combo->currentIndex()));
    if (const auto *coded = qobject_cast<const TNkFiltreLangCombo *>(component))
        return QString::number(coded->currentIndex());
    if (const auto *radio = qobject_cast<const TNkFiltreRadioGroup *>(component))
        return QString::number(radio->ItemIndex());
    if (const auto *number = qobject_cast<const TNkFiltreCalcEdit *>(component))
        return number->value() > 0 ? std::optional<QString>(TNkGenelCmp::SQLSayiCevir(number->value()))
                                   : std::nullopt;
    // Today is saved as a word, so a criterion loaded on a later day means that day. Other dates
    // become day counts: 1 January 2000 is 36526.
    if (const auto *date = qobject_cast<const TNkFiltreDateEdit *>(component))
        return date->SaysToday()     ? TodayWord
               : date->IsEmptyDate() ? u"0"_s
                                     : QString::number(ZeroDate.daysTo(date->date()));
    if (const auto *multi = qobject_cast<const TNkFiltreLangEdit *>(component))
        return multi->NK_GetCheckedValue();
    return std::nullopt;
}

void applyCriterionValue(QObject *component, const QString &value)
{
    if (auto *edit = qobject_cast<TNkFiltreEdit *>(component)) {
        edit->setText(value);
    } else if (auto *combo = qobject_cast<TNkFiltreComboBox *>(component)) {
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(storedIndex(value, 0));
    } else if (auto *coded = qobject_cast<TNkFiltreLangCombo *>(component)) {
        coded->setCurrentIndex(storedIndex(value, coded->F_ItemIndex));
    } else if (auto *radio = qobject_cast<TNkFiltreRadioGroup *>(component)) {
        radio->SetItemIndex(storedIndex(value, radio->F_DefaultIndex));
    } else if (auto *number = qobject_cast<TNkFiltreCalcEdit *>(component)) {
        number->setValue(storedNumber(value, 0));
    } else if (auto *date = qobject_cast<TNkFiltreDateEdit *>(component)) {
        // a day count no date edit can show reads as no date
        const double days = storedNumber(value, 0);
        // The word is tested first, since storedNumber turns it into 0. A fraction is cut off, so
        // 36526.75 gives the same day as 36526.
        date->setDate(value == TodayWord ? QDate::currentDate()
                      : std::abs(days) < 3.0e6 ? ZeroDate.addDays(qint64(days))
                                               : ZeroDate);
    } else if (auto *multi = qobject_cast<TNkFiltreLangEdit *>(component)) {
        multi->NK_SetCheckedValue(value.isEmpty() ? u"0"_s : value);
    }
}

} // namespace

void NkGenelUi::FFormPopupKriteriKaydet(QWidget *form, const QString &file, const QString &recordName) const
{
    QString section = recordName;
    // A given name means overwriting that section once the user agrees. With no name one is asked
    // for, and class F_A with prefix 2 and name May gives the section F_A2|May.
    if (!recordName.isEmpty()) {
        if (m_genel.MesajYESNO(m_genel._(u"Seçilen kayıt değiştirilsin mi?"_s), NkMsg::DefaultButton2,
                               NkMsg::IconQuestion)
            == NkMsg::IdNo)
            return;
    } else {
        QString name;
        if (!nkDialogs().input(nkMainFormCaption(), m_genel._(u"Kayıt Adı"_s), name))
            return;
        // the name becomes part of a section name of the file
        m_genel.MesajBilgiExit(!TNkFFormExtPopup::KriterAdiGecerli(name), m_genel._(u"Geçersiz kayıt adı."_s), 1);
        section = QString::fromLatin1(form->metaObject()->className()) + form->property("FormPrefix").toString()
            + u'|' + name;
    }
    NkIniFile ini(file);
    // Without this, a control that no longer has a value would keep its line from the previous
    // save.
    ini.eraseSection(section);
    nkWalkComponents(form, [&](QObject *component) {
        const std::optional<QString> value = criterionValue(component);
        if (!value)
            return;
        try {
            ini.writeString(section, component->objectName(), *value);
        } catch (const NkError &) {
            // a value the file cannot hold is left out; the others are kept
        }
    });
    ini.updateFile();
    FFormOzellestirmeKaydet(form, u"2"_s);
}

void NkGenelUi::FFormPopupKriteriYukle(QWidget *form, const QString &file, const QString &section) const
{
    const NkIniFile ini(file);
    const QList<std::pair<QString, QString>> values = ini.sectionValues(section);
    // Resetting first matters because controls without a value have no line in the section and
    // would otherwise keep what they show now.
    if (auto *clear = qobject_cast<QAction *>(FindComponent(form, u"TemizleA"_s)))
        clear->trigger();
    for (const auto &[name, value] : values)
        if (QObject *component = FindComponent(form, name))
            applyCriterionValue(component, value);
    FFormOzellestirmeYukle(form, u"2"_s);
    // Set just on forms that already have the property; while it is true, FFormOzellestirmeKaydet
    // returns without saving.
    if (form->property("NesneOzellestirmeYuklendi").isValid())
        form->setProperty("NesneOzellestirmeYuklendi", true);
}

void NkGenelUi::BindCriteriaPopup(TNkFFormExtPopup &popup) const
{
    // The callbacks hold this pointer and not the NkGenelUi object, which may be gone when they
    // run; the TNkGenelCmp object must still exist then.
    TNkGenelCmp *genel = &m_genel;
    popup.FFormPopupKriteriKaydet = [genel](QWidget *form, const QString &file, const QString &section) {
        try {
            NkGenelUi(*genel).FFormPopupKriteriKaydet(form, file, section);
        } catch (const NkAbort &) {
            // the refused name has been shown; the menu item just ends
        }
    };
    popup.FFormPopupKriteriYukle = [genel](QWidget *form, const QString &file, const QString &section) {
        NkGenelUi(*genel).FFormPopupKriteriYukle(form, file, section);
    };
}
