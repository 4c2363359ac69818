// SQL literals and statement builders of the general component.
#include "core/genel/NkGenelCmp.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/db/NkMoment.h"
#include "core/sql/NkSqlLiterals.h"

#include <QScopeGuard>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Mode 0 follows the date-only switch, 2 is always date only, any other mode
// writes the time.
bool dateOnlyFor(int mode, bool dateOnlySwitch)
{
    return mode == 2 || (mode == 0 && dateOnlySwitch);
}

} // namespace

// The SadeceTarih switch counts only in mode 0: with the switch on, mode 1 still writes the time.
QString TNkGenelCmp::SQLTarihCevir(const QString &defaultText, int mode, const QDateTime &value) const
{
    return nkSqlDate(DatabaseType, defaultText, dateOnlyFor(mode, SadeceTarih), value);
}

QString TNkGenelCmp::SQLTarihCevirQ(int mode, const QDateTime &value) const
{
    return nkSqlDateQuoted(DatabaseType, dateOnlyFor(mode, SadeceTarih), value);
}

QString TNkGenelCmp::SQLSaatCevir1(const QTime &value) const
{
    return nkSqlTime(DatabaseType, value);
}

// An invalid time gives an empty string without quotes, not NULL, so the caller has to handle that
// case before placing it in a statement.
QString TNkGenelCmp::SQLSaatCevirIns2(const QTime &value) const
{
    return value.isValid() ? nkSqlQuoted(SQLSaatCevir1(value)) : QString();
}

QString TNkGenelCmp::SQLSayiCevir(double value)
{
    return nkSqlNumber(value);
}

QString TNkGenelCmp::SQLSayiCevirIns(const QString &defaultText, double value)
{
    return nkSqlNumberIns(defaultText, value);
}

QString TNkGenelCmp::SQLGetStr(const QString &text, bool quote, const QString &defaultText)
{
    return nkSqlString(text, quote, defaultText);
}

QString TNkGenelCmp::SQLSubStr(const QString &text, int start, int length, bool quote) const
{
    return nkSqlSubString(DatabaseType, text, start, length, quote);
}

// Cuts the time down to midnight. An invalid value is returned unchanged.
QDateTime TNkGenelCmp::GetDate(const QDateTime &value)
{
    return value.isValid() ? nkMoment(value.date(), QTime(0, 0)) : value;
}

QTime TNkGenelCmp::GetTime(const QDateTime &value)
{
    return value.time();
}

// The last millisecond of a day, usable as the inclusive upper end of a day's range.
QTime TNkGenelCmp::GetLastTime()
{
    return QTime(23, 59, 59, 999);
}

// A date that is not set becomes a null variant, so no placeholder date is handed on as a real
// one.
QVariant TNkGenelCmp::DBDateValueAktar(const QDateTime &value)
{
    return nkDateTimeIsSet(value) ? QVariant(value) : QVariant();
}

// The field version of DBDateValueAktar: a date that is not set clears the field.
void TNkGenelCmp::DBDateValueAktar2(NkField *field, const QDateTime &value)
{
    if (nkDateTimeIsSet(value))
        field->SetAsDateTime(value);
    else
        field->Clear();
}

namespace {
// Numbers go into SQL in the C form, whatever the program's locale shows.
QString sqlListText(const NkField &field)
{
    switch (field.DataType()) {
    case NkDataType::Float:
    case NkDataType::Currency:
    // The variant's own text form keeps the decimal point. A null number becomes empty text, which
    // the walk in NkSQLListValues leaves out.
    case NkDataType::BCD: return field.IsNull() ? QString() : field.Value().toString();
    default: return field.AsString();
    }
}
} // namespace

// Collects the different values of one field over all rows the dataset shows, in the order they
// first appear. Empty values are dropped and case is ignored: "abc", "ABC" and "x" give "abc" and
// "x".
QStringList TNkGenelCmp::NkSQLListValues(NkDataSet *dataSet, const QString &fieldName, bool quote)
{
    QStringList values;
    QSet<QString> seen;
    // The reference stays on the same field while the cursor moves, so each pass reads the value
    // of the current row.
    const NkField &field = dataSet->FieldByName(fieldName);
    const NkBookmark position = dataSet->GetBookmark();
    dataSet->DisableControls();
    // the row and the controls come back however the walk ends
    const auto restore = qScopeGuard([dataSet, &position] {
        // The position is restored before the controls are enabled, so bound controls do not
        // follow the walk. The bookmark is checked because it may no longer point to a row.
        if (dataSet->BookmarkValid(position))
            dataSet->GotoBookmark(position);
        dataSet->EnableControls();
    });
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        const QString value = sqlListText(field);
        if (value.isEmpty() || seen.contains(value.toCaseFolded()))
            continue;
        seen.insert(value.toCaseFolded());
        values << (quote ? nkSqlQuoted(value) : value);
    }
    return values;
}

// Joins the values with commas for use inside IN (...). Throws when there are more than
// NkInListLimit of them.
QString TNkGenelCmp::NkSQLListFunc(NkDataSet *dataSet, const QString &fieldName, bool quote)
{
    const QStringList values = NkSQLListValues(dataSet, fieldName, quote);
    // An empty IN list is not valid SQL, so -1 is put in; it selects nothing as long as no row
    // holds -1 in that column.
    if (values.isEmpty())
        return quote ? u"'-1'"_s : u"-1"_s;
    // cutting the list would drop rows from the result without a word
    if (values.size() > NkInListLimit)
        throw NkError(u"%1 holds %2 different values, more than one IN list takes (%3); "
                      u"the condition is built with NkSQLInFilter"_s.arg(fieldName)
                          .arg(values.size())
                          .arg(NkInListLimit));
    return values.join(u',');
}

// Builds the whole condition including the column. There is no limit check as in NkSQLListFunc,
// because nkSqlInCondition receives the full list. An empty dataset again gives -1.
QString TNkGenelCmp::NkSQLInFilter(const QString &column, NkDataSet *dataSet, const QString &fieldName, bool quote)
{
    QStringList values = NkSQLListValues(dataSet, fieldName, quote);
    if (values.isEmpty())
        values << (quote ? u"'-1'"_s : u"-1"_s);
    return nkSqlInCondition(column, values);
}

// Rewrites the query's SQL and replaces its alias list with "old=new" entries. Only complete pairs
// are recorded: old names A and B with the single new name X give just "A=X".
void TNkGenelCmp::AliasReplace(TNkAdQuery *query, const QStringList &oldAliases, const QStringList &newAliases) const
{
    query->SetSQL(AliasReplaceStr(query->SQL(), oldAliases, newAliases));
    QStringList &aliases = query->AliasList();
    aliases.clear();
    const qsizetype pairs = std::min(oldAliases.size(), newAliases.size());
    for (qsizetype i = 0; i < pairs; ++i)
        aliases << oldAliases[i] + u'=' + newAliases[i];
}

QString TNkGenelCmp::AliasReplaceStr(const QString &text, const QStringList &oldAliases,
                                     const QStringList &newAliases) const
{
    return nkAliasReplace(DatabaseType, text, oldAliases, newAliases);
}

QString TNkGenelCmp::GetTableSuffix(qint64 userNumber) const
{
    return nkTableSuffix(DatabaseType, userNumber);
}

// Tells whether a widget belongs to a filter group. The group is read from a dynamic property
// lookup whose name depends on the widget's class.
bool TNkGenelCmp::FiltreGrubuUygun(const QObject *component, const QString &group)
{
    // Classes are tested by name, so this code needs neither the widget headers nor the grid and
    // edit types.
    if (!component || !component->inherits("QWidget"))
        return false;
    const char *property = component->inherits("TNkFiltreLangEdit") ? "NK_FilterGroup"
        : component->inherits("TNKRXDBGrid")                       ? "F_FilterGroup"
                                                                   : "F_FiltreGrubu";
    const QVariant value = component->property(property);
    // A widget without the property never matches, not even for an empty group.
    if (!value.isValid())
        return false;
    // A blank group matches every widget that has the property. Otherwise the untrimmed text is
    // compared case-sensitively, so " A" does not match "A".
    return group.trimmed().isEmpty() || group == value.toString();
}
