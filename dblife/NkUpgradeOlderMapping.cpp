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

void nkPutOlderColumns(NkUpgradeRowWriter &writer, const QSqlRecord &old, const QList<NkOlderColumn> &columns)
{
    for (const NkOlderColumn &column : columns) {
        const QVariant value = column.old.isEmpty() ? QVariant() : old.value(column.old);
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
