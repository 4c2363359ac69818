/*
 * Lets the user order a list by up to five columns and remembers the choice per form. The query's
 * fields fill the combos with captions, and a parallel field list holds the column behind each
 * caption. The chosen columns become an ORDER BY line added to the query, or a record in the sort
 * file. Entry 0 stands for no sorting and has an empty column, a rule that filling, loading and
 * building the SQL share. Combos must be filled before a saved choice is loaded, because loading
 * searches their field lists.
 */
#include "formkit/NkGenelUi.h"

#include "controls/NkFiltreChoice.h"
#include "controls/NkFiltreLangEdit.h"
#include "controls/NkLangComboBox.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFilterSortFile.h"
#include "formkit/NkFormWalk.h"
#include "formkit/NkListQueryLines.h"

#include <QCheckBox>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The result has five places whatever the form holds, with null for a missing control, so place i
// of the combos and of the check boxes belong together.
template <class Control> QList<Control *> numbered(QObject *form, const QString &stem)
{
    QList<Control *> controls;
    for (int i = 1; i <= 5; ++i)
        controls << qobject_cast<Control *>(nkFindComponent(form, stem + QString::number(i)));
    return controls;
}

// Forms of the same class share a record unless the prefix differs: prefix "2" and class TA_X give
// "2TA_X".
QString sortKey(const QString &prefix, const QObject *form)
{
    return prefix + QString::fromLatin1(form->metaObject()->className());
}

// Items and their values sorted together, by the items without regard to case.
void sortPairs(QStringList &items, QStringList &values)
{
    QStringList joined;
    for (qsizetype i = 0; i < items.size(); ++i)
        joined << items.at(i) + u"/*"_s + values.value(i);
    joined.sort(Qt::CaseInsensitive);
    items.clear();
    values.clear();
    for (const QString &text : std::as_const(joined)) {
        const qsizetype cut = text.indexOf(u"/*"_s);
        items << text.left(cut);
        values << text.mid(cut + 2);
    }
}

QStringList itemsOf(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// Clearing drops the current choice, so a caller that needs it must select again.
void setItems(QComboBox &combo, const QStringList &items)
{
    combo.clear();
    combo.addItems(items);
}

} // namespace

// The prefix is part of the control names here, whereas saving and loading use it only in the
// record key. With nothing chosen, orderBy comes back empty and the query is left as it was.
void NkGenelUi::FFormSiralamaSQLAktar(QObject *form, NkDataSet *query, QString &orderBy, const QString &prefix) const
{
    orderBy.clear();
    const QList<TNkLangComboBox *> combos = numbered<TNkLangComboBox>(form, prefix + u"ComboSIRA"_s);
    if (!combos.first())
        return;
    const QList<QCheckBox *> boxes = numbered<QCheckBox>(form, prefix + u"CheckTERS"_s);
    QString work;
    for (int i = 0; i < 5; ++i) {
        // Index 0 is the entry for no sorting and -1 means nothing is selected; neither adds a
        // column.
        const TNkLangComboBox *combo = combos.at(i);
        if (!combo || combo->currentIndex() <= 0)
            continue;
        const QString column = combo->GetValue();
        // A column picked twice counts once, with the direction of its first pick. The comma or
        // space after the name keeps S.AD apart from S.ADRES.
        if (work.contains(column + u',') || work.contains(column + u' '))
            continue;
        work += u' ' + column + (boxes.at(i) && boxes.at(i)->isChecked() ? u" DESC"_s : QString()) + u',';
    }
    // Drops the comma after the last column: " S.KOD DESC, S.AD," loses only its end.
    work.chop(1);
    if (work.trimmed().isEmpty())
        return;
    orderBy = u"ORDER BY "_s + work;
    nkAddQueryLine(query, orderBy);
}

// The combos must not be null; FFormAyarYukle leaves missing ones out before it calls this.
void NkGenelUi::FFormSiralamaComboAktar(NkDataSet *query, const QList<TNkLangComboBox *> &combos) const
{
    for (TNkLangComboBox *combo : combos) {
        combo->clear();
        combo->SetFieldList({});
    }
    if (combos.isEmpty())
        return;
    // Counted in a pass of its own, because the caption of even the first field depends on whether
    // the query draws on more than one table.
    QSet<QString> tables;
    for (int i = 0; i < query->FieldCount(); ++i) {
        const QString origin = GetOrigin(query->Fields(i)->Origin);
        if (!origin.trimmed().isEmpty())
            tables.insert(origin.section(u'.', 0, 0));
    }
    QStringList captions;
    QStringList columns;
    for (int i = 0; i < query->FieldCount(); ++i) {
        const NkField *field = query->Fields(i);
        const QString origin = GetOrigin(field->Origin);
        const NkDataType type = field->DataType();
        // Fields without an origin have no column to sort by, and long text or binary fields are
        // not offered.
        if (origin.trimmed().isEmpty() || type == NkDataType::Blob || type == NkDataType::Memo
            || type == NkDataType::WideMemo)
            continue;
        columns << origin;
        captions << (tables.size() <= 1
                         ? m_genel._(origin)
                         : m_genel._(origin) + u" ("_s + m_genel._(origin.section(u'.', 0, 0)) + u')');
    }
    // Sorting comes before the prepend, otherwise the entry for no sorting would move away from
    // index 0.
    sortPairs(captions, columns);
    captions.prepend(m_genel._(u"Yok"_s));
    columns.prepend(QString());
    for (TNkLangComboBox *combo : combos) {
        setItems(*combo, captions);
        combo->SetFieldList(columns);
    }
}

void NkGenelUi::FFormSiraComboSirala(QWidget *combo)
{
    if (auto *lang = qobject_cast<TNkLangComboBox *>(combo)) {
        QStringList items = itemsOf(*lang);
        QStringList values = lang->FieldList();
        sortPairs(items, values);
        setItems(*lang, items);
        lang->SetFieldList(values);
    } else if (auto *filter = qobject_cast<TNkFiltreComboBox *>(combo)) {
        QStringList items = itemsOf(*filter);
        // Values is reordered in place; the other two kinds sort copies and set them back.
        sortPairs(items, filter->Values);
        setItems(*filter, items);
    } else if (auto *multi = qobject_cast<TNkFiltreLangEdit *>(combo)) {
        QStringList items = multi->NK_Items();
        QStringList values = multi->NK_Values();
        sortPairs(items, values);
        multi->SetNK_Items(items);
        multi->SetNK_Values(values);
    }
}

void NkGenelUi::FFormSiralamaKaydet(QObject *form, const QList<TNkLangComboBox *> &combos, const QString &prefix,
                                    const QList<QCheckBox *> &boxes) const
{
    NkFilterSortRecord record;
    record.key = sortKey(prefix, form);
    for (int i = 0; i < 5; ++i) {
        // value() gives null past the end, so a shorter list is accepted. A missing combo is saved
        // as an empty column, a missing box as ascending.
        const TNkLangComboBox *combo = combos.value(i);
        record.columns[i] = combo ? combo->GetValue() : QString();
        const QCheckBox *box = boxes.value(i);
        record.descending[i] = box && box->isChecked();
    }
    NkFilterSortFile(FilterSortFile()).Write(record);
}

void NkGenelUi::FFormSiralamaYukle(QObject *form, const QList<TNkLangComboBox *> &combos, const QString &prefix,
                                   const QList<QCheckBox *> &boxes) const
{
    const std::optional<NkFilterSortRecord> record = NkFilterSortFile(FilterSortFile()).Find(sortKey(prefix, form));
    for (int i = 0; i < 5; ++i) {
        if (TNkLangComboBox *combo = combos.value(i)) {
            if (!record) {
                // With no record yet, the combo goes to the entry for no sorting and the box below
                // is cleared.
                combo->setCurrentIndex(0);
            } else {
                const QStringList &columns = combo->FieldList();
                // Stays -1 when the saved column is no longer offered; the combo then shows no
                // selection and adds nothing to the ORDER BY. A saved empty column matches the
                // empty entry at the head.
                qsizetype index = -1;
                for (qsizetype c = 0; c < columns.size() && index < 0; ++c)
                    if (columns.at(c).compare(record->columns[i], Qt::CaseInsensitive) == 0)
                        index = c;
                combo->setCurrentIndex(int(index));
            }
        }
        if (QCheckBox *box = boxes.value(i))
            box->setChecked(record && record->descending[i]);
    }
}

QString NkGenelUi::FilterSortFile() const
{
    // The name is appended without a separator, so the folder text has to end in one.
    return m_genel.IniDizini() + u"FilterSort.Ini"_s;
}

void NkGenelUi::FFormAyarKaydet(QObject *form, const QString &prefix) const
{
    const QList<TNkLangComboBox *> combos = numbered<TNkLangComboBox>(form, u"ComboSIRA"_s);
    // The first combo decides whether the form has sorting at all; the other settings are saved
    // either way.
    if (combos.first())
        FFormSiralamaKaydet(form, combos, prefix, numbered<QCheckBox>(form, u"CheckTERS"_s));
    FFormOzellestirmeKaydet(form, prefix);
}

void NkGenelUi::FFormAyarYukle(QObject *form, NkDataSet *query, const QString &prefix) const
{
    const QList<TNkLangComboBox *> combos = numbered<TNkLangComboBox>(form, u"ComboSIRA"_s);
    if (combos.first()) {
        // Filling takes only the combos that exist, while loading gets the full five, so that each
        // position still matches its place in the record.
        QList<TNkLangComboBox *> present;
        for (TNkLangComboBox *combo : combos)
            if (combo)
                present << combo;
        FFormSiralamaComboAktar(query, present);
        FFormSiralamaYukle(form, combos, prefix, numbered<QCheckBox>(form, u"CheckTERS"_s));
    }
    FFormOzellestirmeYukle(form, prefix);
}
