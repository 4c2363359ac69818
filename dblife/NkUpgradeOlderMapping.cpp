#include "dblife/NkUpgradeOlderMapping.h"

#include "dblife/NkUpgradeRowWriter.h"

#include <QSqlRecord>

qint64 nkOlderInteger(const QVariant &old)
{
    bool number = false;
    const qint64 value = old.toString().trimmed().toLongLong(&number);
    return number ? value : 0;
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
