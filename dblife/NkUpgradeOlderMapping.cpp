/*
 * Turns the columns of one old record into calls on the row writer, as a routine's column list
 * directs. NkOlderPlaces first gives each column's position in the record, then nkPutOlderColumns
 * takes the value there and picks the writer call by the column's form. The writer must already be
 * at a row; the caller fills the LookedUp columns and writes the row itself.
 */
#include "dblife/NkUpgradeOlderMapping.h"

#include "core/NkErrors.h"
#include "dblife/NkIntegerRange.h"
#include "dblife/NkUpgradeRowWriter.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

qint64 nkOlderInteger(const QVariant &old)
{
    QString tooLarge;
    const qint64 value = nkIntegerOrZero(old, &tooLarge);
    if (!tooLarge.isEmpty())
        throw NkError(u"%1 değeri 64 bitlik bir tam sayıya sığmaz"_s.arg(tooLarge));
    return value;
}

namespace {

// A column whose old value is read: a looked-up one is filled by its routine.
bool readsOld(const NkOlderColumn &column)
{
    return !column.old.isEmpty() && column.form != NkOlderForm::LookedUp;
}

} // namespace

const QList<int> &NkOlderPlaces::Of(const QSqlRecord &old, const QList<NkOlderColumn> &columns)
{
    // The size test keeps m_places[i] within range in the loop; on the first row the still empty
    // list fails it and the places are looked up.
    bool hold = m_places.size() == columns.size();
    // One name that no longer holds drops all the places. A read column at -1 counts as not
    // holding, so a name the record lacks is looked for again on the next row.
    for (qsizetype i = 0; hold && i < columns.size(); ++i)
        hold = !readsOld(columns[i]) || (m_places[i] >= 0 && old.fieldName(m_places[i]) == columns[i].old);
    if (!hold) {
        m_places.clear();
        for (const NkOlderColumn &column : columns)
            m_places << (readsOld(column) ? old.indexOf(column.old) : -1);
    }
    return m_places;
}

void nkPutOlderColumns(NkUpgradeRowWriter &writer, const QSqlRecord &old, const QList<NkOlderColumn> &columns)
{
    NkOlderPlaces places;
    nkPutOlderColumns(writer, old, columns, places);
}

void nkPutOlderColumns(NkUpgradeRowWriter &writer, const QSqlRecord &old, const QList<NkOlderColumn> &columns,
                       NkOlderPlaces &places)
{
    const QList<int> &at = places.Of(old, columns);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const NkOlderColumn &column = columns[i];
        // A name the record lacks gives an invalid QVariant, and the column is still put by its
        // form.
        const QVariant value = at[i] < 0 ? QVariant() : old.value(at[i]);
        switch (column.form) {
        case NkOlderForm::Key:
            writer.Key(column.target, value);
            break;
        case NkOlderForm::Text:
            writer.Text(column.target, value);
            break;
        case NkOlderForm::TextOrNull:
            writer.Text(column.target, value, true, column.extra);
            break;
        case NkOlderForm::TextBreaksKept:
            writer.TextBreaksKept(column.target, value);
            break;
        case NkOlderForm::Quoted:
            writer.Quoted(column.target, value);
            break;
        case NkOlderForm::Joined:
            // The second column has no place of its own and is looked up by name on each row.
            writer.Joined(column.target, value, old.value(column.second));
            break;
        case NkOlderForm::Number:
            writer.Number(column.target, value);
            break;
        case NkOlderForm::NumberOrNull:
            writer.NumberOrNull(column.target, value);
            break;
        case NkOlderForm::Integer:
            writer.Integer(column.target, value);
            break;
        case NkOlderForm::IntegerOrNull:
            // nkOlderInteger runs first, so text that is no integer becomes 0 and then NULL, and
            // one beyond 64 bits throws before this column is put.
            writer.NumberOrNull(column.target, nkOlderInteger(value));
            break;
        case NkOlderForm::Date:
            writer.Date(column.target, value);
            break;
        case NkOlderForm::DateAndTime:
            writer.DateAndTime(column.target, value, old.value(column.second));
            break;
        case NkOlderForm::Constant:
            writer.Constant(column.target, column.extra);
            break;
        case NkOlderForm::Cut:
        case NkOlderForm::CutTrimmed:
            writer.Cut(column.target, value, column.extra.toInt(), column.form == NkOlderForm::CutTrimmed);
            break;
        case NkOlderForm::LookedUp:
            break;
        }
    }
}
