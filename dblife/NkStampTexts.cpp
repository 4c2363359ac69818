/*
 * Carries Firebird stamps across a copy as text. Of picks the stamp columns, SelectList reads each
 * a second time under an alias, TextColumn gives that alias back, and Bound chooses the text for
 * the INSERT place written as Mark. The aliases count positions in columns, so the list must stay
 * the same between SelectList and TextColumn.
 */
#include "dblife/NkStampTexts.h"

#include "core/db/NkAdConnection.h"
#include "dblife/NkTransferCopier.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

const QString NkStampTexts::Mark = u"CAST(CAST(? AS VARCHAR(24)) AS TIMESTAMP)"_s;

NkStampTexts NkStampTexts::Of(TNkAdConnection &source, TNkAdConnection &target, const QString &table)
{
    NkStampTexts stamps;
    if (source.Dialect() == NkDialect::SqlServer || target.Dialect() == NkDialect::SqlServer)
        return stamps;
    QStringList targetStamps;
    for (const NkTransferCopier::Column &column : NkTransferCopier::Columns(target, table))
        if (column.timestamp)
            targetStamps << column.name;
    for (const NkTransferCopier::Column &column : NkTransferCopier::Columns(source, table))
        if (column.timestamp && targetStamps.contains(column.name))
            stamps.columns << column.name;
    return stamps;
}

QString NkStampTexts::SelectList(const QString &table) const
{
    if (columns.isEmpty())
        return u"*"_s;
    QString list = table + u".*"_s;
    // For table T with the one stamp column S this gives T.*, CAST(T.S AS VARCHAR(24)) AS
    // NK$STAMP1.
    for (const QString &column : columns)
        list += u", CAST(%1.%2 AS VARCHAR(24)) AS %3"_s.arg(table, column, TextColumn(column));
    return list;
}

QString NkStampTexts::TextColumn(const QString &column) const
{
    // by place: a name of its own could pass the catalogue's 31 characters
    const qsizetype at = columns.indexOf(column);
    return at < 0 ? QString() : u"NK$STAMP%1"_s.arg(at + 1);
}

QVariant NkStampTexts::Bound(const QVariant &value, const QVariant &sourceMoment, const QVariant &sourceText)
{
    if (value.isNull() || value.typeId() != QMetaType::QDateTime)
        return QVariant(QMetaType::fromType<QString>());
    const QDateTime moment = value.toDateTime();
    const QDateTime source = sourceMoment.toDateTime();
    // The server's text goes in only while the value still equals the moment read; a changed value
    // would otherwise be replaced by the old stamp.
    if (!sourceText.isNull() && sourceMoment.typeId() == QMetaType::QDateTime && source.date() == moment.date()
        && source.time() == moment.time())
        return sourceText.toString();
    return moment.date().toString(u"yyyy-MM-dd"_s) + moment.time().toString(u" HH:mm:ss.zzz"_s);
}
