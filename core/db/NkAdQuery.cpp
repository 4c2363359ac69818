/*
 * Runs one SQL text over the query's connection and, when it answers rows, turns them into dataset
 * rows. Opening, refreshing and executing all go through execute(), which takes the master's
 * values, translates, binds and runs, and leaves the server's column descriptions in
 * m_describedColumns. bindFields() and fetchRows() read those by column position, so they must
 * follow the execute() they belong to; the first gives each result column its field, the second
 * converts the values and hands over row by row. With a master set, its change signals re-open the
 * query when the values last bound differ from its current row.
 */
#include "core/db/NkAdQuery.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBindValue.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkDecimal.h"
#include "core/db/NkMoment.h"
#include "core/db/NkNextRow.h"
#include "core/db/NkSqlText.h"
#include "core/db/NkSqlTrace.h"
#include "core/db/NkSqlTranslate.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

NkDataType textType(qsizetype characters)
{
    // A length of exactly 8000 is still String; 8001, or a negative length, meaning that none is
    // known, gives Memo.
    return characters > 8000 || characters < 0 ? NkDataType::Memo : NkDataType::String;
}

NkDataType dataTypeOf(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::QString: return textType(field.length());
    case QMetaType::Short: return NkDataType::SmallInt;
    case QMetaType::Int: return NkDataType::Integer;
    case QMetaType::LongLong: return NkDataType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float: return NkDataType::Float;
    case QMetaType::Bool: return NkDataType::Boolean;
    case QMetaType::QDate: return NkDataType::Date;
    case QMetaType::QTime: return NkDataType::Time;
    case QMetaType::QDateTime: return NkDataType::DateTime;
    case QMetaType::QByteArray: return NkDataType::Blob;
    default: return NkDataType::Unknown;
    }
}

// A field for a column: `described` is what the Firebird server said of it,
// or null. Drivers report NUMERIC and DECIMAL columns with their scale as the
// precision; text sizes count characters.
struct ColumnField
{
    NkDataType type;
    int size;
    bool fixedChar = false;
};

ColumnField fieldFor(const QSqlField &column, const platform::FirebirdColumn *described)
{
    // The server's description goes first because it states the scale outright, while the driver's
    // types have to be interpreted.
    if (described && described->exactDecimal)
        return {NkDataType::BCD, described->scale};
    // A NUMERIC(15,2) reported as a double with precision 2 becomes BCD of size 2. A true double,
    // with precision 0 or below, falls through and ends as Float.
    if (column.metaType().id() == QMetaType::Double && column.precision() > 0)
        return {NkDataType::BCD, int(column.precision())};
    // A negative count marks a column without a character length; it takes the driver's type and
    // length below.
    if (described && described->characters >= 0)
        return {textType(described->characters), described->characters, described->fixedLength};
    return {dataTypeOf(column), int(column.length())};
}

// A fetched value the field holds otherwise: exact decimals arrive as their
// count of units from Firebird (as text or doubles from other engines), CHAR
// values padded to their length in bytes, a moment the machine's zone skips
// invalid.
struct FetchedColumn
{
    const NkField *field;
    int fixedCharacters; // a CHAR column's declared length, or -1
    int unitsScale;      // an exact decimal's scale when it arrives as units, or -1
};

QVariant fieldValueOf(const FetchedColumn &column, const QVariant &value)
{
    // Nulls leave before any conversion; toLongLong() would turn a null decimal into 0.
    if (value.isNull())
        return value;
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return nkMomentValue(value);
    const NkField &field = *column.field;
    if (column.fixedCharacters >= 0) {
        QString text = value.toString();
        qsizetype end = text.size();
        // A CHAR(2) value padded to 8 characters, "ab" and six blanks, is cut from 8 back to 2.
        // Blanks within the declared length stay, and a character other than a blank stops the
        // cut.
        while (end > column.fixedCharacters && text[end - 1] == u' ')
            --end;
        text.truncate(end);
        return field.Convert(text);
    }
    if (column.unitsScale >= 0) {
        // With scale 2, the units 12345 stand for 123.45.
        const QVariant exact = QVariant::fromValue(NkDecimal(value.toLongLong(), column.unitsScale));
        // A field of the same type and scale takes the number as it is; a persistent field
        // declared otherwise needs it converted.
        return field.DataType() == NkDataType::BCD && field.Size() == column.unitsScale ? exact : field.Convert(exact);
    }
    // Text that does not parse as a number is left to the field's own conversion below.
    if (field.DataType() == NkDataType::BCD && value.typeId() == QMetaType::QString)
        if (const std::optional<NkDecimal> number = NkDecimal::fromText(value.toString(), field.Size()))
            return QVariant::fromValue(*number);
    return field.Convert(value);
}

// The record with column and table names as the server holds them: Qt's
// Firebird driver reads the names, UTF-8 on the program's connections, as Latin-1.
QSqlRecord withServerNames(const QSqlRecord &record, const TNkAdConnection *connection)
{
    // A connection that names no character set counts as UTF8, as in characterSet().
    const QString charset = connection ? connection->Params().Value(u"CharacterSet"_s) : QString();
    if (!connection || connection->DriverName().compare(u"IB"_s, Qt::CaseInsensitive) != 0
        || !(charset.isEmpty() || charset.compare(u"UTF8"_s, Qt::CaseInsensitive) == 0))
        return record;
    QSqlRecord named;
    for (int i = 0; i < record.count(); ++i) {
        QSqlField column = record.field(i);
        // Going back to Latin-1 restores the bytes the server sent, which are then read as UTF-8:
        // the two characters made of bytes C5 9E become the one letter they encode. Plain ASCII
        // names come out unchanged.
        column.setName(QString::fromUtf8(column.name().toLatin1()));
        column.setTableName(QString::fromUtf8(column.tableName().toLatin1()));
        named.append(column);
    }
    return named;
}

// Only data-changing statements report affected rows (DDL makes drivers warn).
bool changesRows(const QString &sql)
{
    // Seven characters are enough for every keyword tested. A text with any other beginning gives
    // false, and execute() then reports -1 affected rows.
    const QString head = sql.trimmed().left(7).toUpper();
    return head.startsWith(u"INSERT"_s) || head.startsWith(u"UPDATE"_s) || head.startsWith(u"DELETE"_s)
        || head.startsWith(u"MERGE"_s) || head.startsWith(u"EXEC"_s);
}

} // namespace

TNkAdQuery::TNkAdQuery(QObject *parent) : NkDataSet(parent) {}

TNkAdQuery::~TNkAdQuery() = default;

void TNkAdQuery::SetSQL(const QString &sql)
{
    // The rows shown belong to the old text, so they go before it is replaced.
    Close();
    m_sql = sql;
    // execute() makes the same test and sends such a text with nothing bound, so it gets no
    // parameters here.
    if (nkHasOwnVariables(sql))
        m_params.Clear();
    else
        m_params.Rebuild(nkParamNames(sql));
}

QString TNkAdQuery::TranslateText(TNkAdConnection *connection, const QString &sql)
{
    if (!connection)
        return sql;
    const QString text = connection->Dialect() == NkDialect::Firebird ? nkKeepFirebirdOnlyText(sql) : sql;
    return TranslateSQLText(connection, text);
}

void TNkAdQuery::prepareStatement()
{
    if (!m_connection)
        return;
    // The result replaces m_sql, so a later run passes already translated text through here again.
    // Error messages and the trace show the translated form.
    if (Translated)
        m_sql = TranslateText(m_connection, m_sql);
    nkTraceStatement(m_sql, m_params);
}

void TNkAdQuery::fail(const QSqlQuery &query, const QString &statement)
{
    // Stored before ReportError(), so an OnError handler already finds it in GetLastError(). This
    // method always throws; the callers rely on it and have no return after the call.
    m_lastError = query.lastError().text();
    m_connection->ReportError(m_lastError);
    throw NkDbError(m_lastError, statement, query.lastError().nativeErrorCode());
}

QSqlQuery TNkAdQuery::execute()
{
    if (!m_connection)
        throw NkError(u"%1: no connection"_s.arg(objectName().isEmpty() ? u"TNkAdQuery"_s : objectName()));
    // Comes before the trace and the binding, which both read the parameter values.
    takeMasterValues();
    prepareStatement();
    if (!m_connection->Connected())
        m_connection->Open();

    const bool bindParams = !nkHasOwnVariables(m_sql);
    // The loop below binds one value per entry of references, in order, so the list has to match
    // the placeholders in the text one to one.
    const NkPositionalSql positional = bindParams ? nkToPositional(m_sql) : NkPositionalSql{m_sql, {}};
    QSqlQuery query(m_connection->Database());
    // Has to be set before the statement runs; it lets the driver drop rows already read instead
    // of caching them.
    query.setForwardOnly(true);
    // Must be alive while the statement is prepared and run, since its columns() are read
    // afterwards.
    const platform::FirebirdDescribeScope exactValues;
    // Outside a transaction nothing is kept, because a kept statement lives only as long as the
    // transaction it was prepared in.
    const bool keep = KeepPrepared && !positional.references.isEmpty() && m_connection->InTransaction();
    const TNkAdConnection::KeptStatement *kept = keep ? m_connection->FindKeptStatement(positional.text) : nullptr;
    if (positional.references.isEmpty()) {
        if (!query.exec(positional.text))
            fail(query, m_sql);
    } else {
        // The copy is a second handle on the same prepared statement, so running it ends any
        // reading of that statement's earlier rows.
        if (kept)
            query = kept->query;
        else if (!query.prepare(positional.text))
            fail(query, m_sql);
        for (const QString &name : positional.references) {
            const NkParam *param = m_params.FindParam(name);
            // A name without a parameter is bound as null.
            query.addBindValue(param ? nkBindValue(param->Value()) : QVariant());
        }
        if (!query.exec()) {
            // The connection lets go of its handle, but the local one still holds the error that
            // fail() reads. The pointer kept must not be used after this.
            if (kept)
                m_connection->ForgetKeptStatement(positional.text);
            fail(query, m_sql);
        }
    }
    // Read before nkReadLaterResults() moves on from the first result.
    m_rowsAffected = changesRows(m_sql) ? query.numRowsAffected() : -1;
    // rows stay for the caller to read; anything else is read to its end
    if (!query.isSelect() && !nkReadLaterResults(query)) {
        if (kept)
            m_connection->ForgetKeptStatement(positional.text);
        fail(query, m_sql);
    }
    // a kept statement is not described again
    m_describedColumns = kept ? kept->columns : exactValues.columns();
    // Stored only after a run without error, so a statement that failed is never kept.
    if (keep && !kept)
        m_connection->KeepStatement(positional.text, {query, m_describedColumns});
    return query;
}

std::vector<int> TNkAdQuery::bindFields(const QSqlRecord &driverRecord)
{
    const QSqlRecord record = withServerNames(driverRecord, m_connection);
    const int columns = record.count();
    // -1 marks a column that no field takes; fetchRows() skips it.
    std::vector<int> slots(size_t(columns), -1);
    if (HasPersistentFields() || FieldCount() > 0) {
        // Fields that exist already are matched by name. Of two columns named ID the first takes
        // the field and the second keeps -1, because a field's index may stand in slots only once.
        for (int i = 0; i < columns; ++i)
            if (NkField *field = FindField(record.fieldName(i)); field && !field->Calculated() && slots[size_t(i)] < 0)
                if (std::find(slots.begin(), slots.end(), field->Index()) == slots.end())
                    slots[size_t(i)] = field->Index();
        // Each field that is not calculated needs a column, or it would stay empty in every row
        // without notice.
        for (int f = 0; f < FieldCount(); ++f)
            if (!Fields(f)->Calculated() && std::find(slots.begin(), slots.end(), f) == slots.end())
                throw NkError(u"%1: Field '%2' not found"_s.arg(objectName(), Fields(f)->FieldName()));
    } else {
        for (int i = 0; i < columns; ++i) {
            const QSqlField column = record.field(i);
            QString name = column.name();
            // Repeated names are numbered: three columns NAME become NAME, NAME_1 and NAME_2.
            // Origin below keeps the server's name without the number.
            for (int n = 1; FindField(name); ++n)
                name = column.name() + u'_' + QString::number(n);
            const ColumnField kind =
                fieldFor(column, size_t(i) < m_describedColumns.size() ? &m_describedColumns[size_t(i)] : nullptr);
            NkField &field = AddField(name, kind.type, kind.size);
            field.FixedChar = kind.fixedChar;
            if (!column.tableName().isEmpty())
                field.Origin = column.tableName() + u'.' + column.name();
            slots[size_t(i)] = field.Index();
        }
    }
    // Keys marked beforehand win; otherwise BLKODU becomes the key that refreshing looks for.
    if (GetPrimaryKey().isEmpty())
        if (NkField *key = FindField(u"BLKODU"_s); key && !key->Calculated())
            key->ProviderFlags |= pfInKey;
    return slots;
}

bool TNkAdQuery::nextRow(QSqlQuery &query, const QString &statement)
{
    try {
        return nkNextRow(query, statement, m_connection);
    } catch (const NkDbError &error) {
        m_lastError = error.message();
        // Rethrown as it was; only the text is noted, so GetLastError() covers fetch errors as
        // well as those from fail().
        throw;
    }
}

void TNkAdQuery::fetchRows(QSqlQuery &query, const std::vector<int> &slots, const RowTaker &take)
{
    const int columns = int(slots.size());
    const size_t width = size_t(FieldCount());
    // Slots {0, 1, 2} with three fields can be filled straight through. {1, 0, 2}, or a further
    // calculated field, needs the row laid out first.
    bool direct = int(width) == columns;
    for (int i = 0; i < columns && direct; ++i)
        direct = slots[size_t(i)] == i;
    std::vector<FetchedColumn> converted;
    const QSqlRecord record = query.record();
    for (int i = 0; i < columns; ++i) {
        const int slot = slots[size_t(i)];
        // The descriptions may be fewer than the columns, or none at all; a default one then
        // stands in.
        const platform::FirebirdColumn described =
            size_t(i) < m_describedColumns.size() ? m_describedColumns[size_t(i)] : platform::FirebirdColumn();
        if (slot < 0)
            continue;
        // Only columns that need work are listed, so the other values reach the row untouched and
        // cost nothing per row.
        if (described.exactDecimal || described.fixedLength || Fields(slot)->DataType() == NkDataType::BCD
            || record.field(i).metaType() == QMetaType::fromType<QDateTime>())
            converted.push_back({Fields(slot), described.fixedLength ? described.characters : -1,
                                 described.exactDecimal ? described.scale : -1});
    }
    while (nextRow(query, m_sql)) {
        std::vector<QVariant> row;
        if (direct) { // columns in field order: no empty slots to fill first
            row.reserve(width);
            for (int i = 0; i < columns; ++i)
                row.emplace_back(query.value(i));
        } else {
            // Fields without a column, such as calculated ones, start as null.
            row.resize(width);
            for (int i = 0; i < columns; ++i)
                if (const int slot = slots[size_t(i)]; slot >= 0)
                    row[size_t(slot)] = query.value(i);
        }
        for (const FetchedColumn &column : converted) {
            QVariant &value = row[size_t(column.field->Index())];
            value = fieldValueOf(column, value);
        }
        take(std::move(row));
    }
}

void TNkAdQuery::InternalOpen()
{
    QSqlQuery query = execute();
    // A statement without a result set has still run; it just adds no fields or rows.
    if (!query.isSelect())
        return;
    const std::vector<int> slots = bindFields(query.record());
    fetchRows(query, slots, [this](std::vector<QVariant> &&row) { AppendRow(std::move(row)); });
}

void TNkAdQuery::ExecSQL()
{
    Close();
    DoBeforeOpen();
    execute();
}

void TNkAdQuery::ExecSQLFirstRow()
{
    Close();
    DoBeforeOpen();
    QSqlQuery query = execute();
    // Finding no row is no error here, so the answer is ignored; a failing fetch still raises.
    if (query.isSelect())
        nextRow(query, m_sql);
}

void TNkAdQuery::InternalRefresh()
{
    if (UpdatesPending())
        throw NkError(u"%1: Cannot refresh a dataset with pending changes"_s.arg(objectName()));
    const QString key = GetPrimaryKey();
    // Key and position are taken before the rows are replaced, to find the same record again
    // afterwards.
    const QVariant keyValue = key.isEmpty() || IsEmpty() ? QVariant() : FieldByName(key).Value();
    const int recNo = RecNo();
    QSqlQuery query = execute();
    const std::vector<int> slots = bindFields(query.record());
    // all rows first: a fetch that fails leaves the ones shown until now
    std::vector<std::vector<QVariant>> rows;
    fetchRows(query, slots, [&rows](std::vector<QVariant> &&row) { rows.push_back(std::move(row)); });
    ClearRows();
    ReserveRows(rows.size());
    for (std::vector<QVariant> &row : rows)
        AppendRow(std::move(row));
    RebuildView();
    if (IsEmpty())
        return;
    // The fallback when the key is gone: record 5 with 3 rows left gives index 2, the last row. A
    // record number of 0 gives -1, which is raised to 0 at the end.
    int position = std::min(recNo, RecordCount()) - 1;
    if (!keyValue.isNull()) {
        const NkField &keyField = FieldByName(key);
        for (int row = 0; row < RecordCount(); ++row)
            if (nkSameValue(ValueAt(row, keyField), keyValue)) {
                position = row;
                break;
            }
    }
    PositionOnRecord(RecordAt(std::max(position, 0)));
}

QString TNkAdQuery::GetPrimaryKey() const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (Fields(i)->IsKey())
            return Fields(i)->FieldName();
    return {};
}

// A single-record query ("... WHERE BLKODU=:P") follows its key: the parameter
// takes the current key before the refresh. A small earlier value re-opens the
// query instead, so the parameter is bound wide enough for the key.
void TNkAdQuery::DoBeforeRefresh()
{
    bool reopened = false;
    const QString key = GetPrimaryKey();
    if (!key.trimmed().isEmpty()) {
        const qint64 keyValue = FieldByName(key).AsLargeInt();
        QString text = m_sql;
        // Line ends become blanks one for one, so a parameter name at the end of a line is cut off
        // properly.
        text.replace(u'\r', u' ').replace(u'\n', u' ');
        // Looks for the key written directly before its parameter. With key BLKODU, "BLKODU=:P AND
        // X=1" leaves "P AND X=1" after 6 + 2 characters, cut at the blank to "P".
        const qsizetype at = text.indexOf(key + u"=:"_s);
        if (at >= 0) {
            QString name = text.mid(at + key.size() + 2);
            if (const qsizetype blank = name.indexOf(u' '); blank >= 0)
                name.truncate(blank);
            if (NkParam *param = name.isEmpty() ? nullptr : m_params.FindParam(name)) {
                // From 12 to key 300 the query is re-opened; from 400 to 900 the new value is only
                // set, and the refresh runs with it.
                if (keyValue > 255 && param->Value().toLongLong() <= 255) {
                    param->SetDataType(NkDataType::Unknown);
                    param->SetValue(keyValue);
                    Close();
                    Open();
                    reopened = true;
                }
                param->SetValue(keyValue);
            }
        }
    }
    NkDataSet::DoBeforeRefresh();
    // Open() has already fetched the current rows, so the abort keeps the refresh from running the
    // statement a second time.
    if (reopened)
        throw NkAbort();
}

// ---- Master/detail

void TNkAdQuery::SetMasterSource(NkDataSource *master)
{
    if (master == m_master)
        return;
    // Without this the former master would go on closing and re-opening this query.
    for (const auto &link : std::as_const(m_masterLinks))
        disconnect(link);
    m_masterLinks.clear();
    m_master = master;
    // Values taken from the former master must not be compared with those of the new one. The
    // query itself is not re-opened here.
    m_masterValues.clear();
    if (!master)
        return;
    m_masterLinks << connect(master, &NkDataSource::dataChanged, this, &TNkAdQuery::masterChanged)
                  << connect(master, &NkDataSource::checkBrowseMode, this, [this] {
                         if (Active())
                             CheckBrowseMode();
                     })
                  << connect(master, &NkDataSource::aboutToScroll, this, [this] {
                         if (Active() && UpdatesPending())
                             throw NkError(u"%1: Cannot move the master while this detail has pending changes; "
                                           "save or cancel them first"_s.arg(objectName()));
                     });
}

void TNkAdQuery::takeMasterValues()
{
    NkDataSet *master = m_master ? m_master->DataSet() : nullptr;
    // Without an open master the parameters keep the values they have.
    if (!master || !master->Active())
        return;
    m_masterValues.clear();
    for (NkParam &param : m_params) {
        if (NkField *field = master->FindField(param.Name())) {
            param.SetValue(field->Value());
            // Collected in parameter order, as in masterChanged(), so the two lists can be
            // compared place by place. Parameters without a field of that name are left out of
            // both.
            m_masterValues << field->Value();
        }
    }
}

void TNkAdQuery::masterChanged()
{
    NkDataSet *master = m_master ? m_master->DataSet() : nullptr;
    if (!Active() || !master)
        return;
    if (!master->Active()) {
        Close();
        return;
    }
    QVariantList values;
    for (const NkParam &param : std::as_const(m_params))
        if (NkField *field = master->FindField(param.Name()))
            values << field->Value();
    // Keeps signals that leave the linked values alone from running the query again. If no
    // parameter matches a field, both lists are empty and nothing is re-opened.
    if (values.size() == m_masterValues.size()
        && std::equal(values.begin(), values.end(), m_masterValues.begin(), nkSameValue))
        return;
    // unsaved work of the detail is never dropped: it stays with the rows it belongs to
    if (UpdatesPending() || State() == NkDataSetState::Edit || State() == NkDataSetState::Insert)
        return;
    DisableControls();
    // Controls are enabled again even when Open() raises.
    const auto enable = qScopeGuard([&] { EnableControls(); });
    Close();
    // execute() takes the master's new values on the way, so they are not set here.
    Open();
}
