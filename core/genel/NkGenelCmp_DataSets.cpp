// Saving several datasets in one transaction, and the small dataset
// operations every form uses.
#include "core/genel/NkGenelCmp.h"

#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkMemTable.h"
#include "core/db/NkWideFields.h"

#include <QScopeGuard>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A query's own error text is preferred. Other dataset types, and queries whose error text is
// empty, get a general message with the object name: a dataset named Detail gives "Detail: the
// changes could not be saved".
QString lastErrorOf(NkDataSet *dataSet)
{
    if (auto *query = qobject_cast<TNkAdQuery *>(dataSet); query && !query->GetLastError().isEmpty())
        return query->GetLastError();
    return u"%1: the changes could not be saved"_s.arg(dataSet->objectName());
}

bool editing(const NkDataSet *dataSet)
{
    return dataSet->State() == NkDataSetState::Edit || dataSet->State() == NkDataSetState::Insert;
}

} // namespace

// Saves the pending changes of several datasets and then runs the statement lists, all inside one
// transaction. With commit false the transaction stays open and the caller has to end it. A
// standard exception at any step leads to a rollback and reaches the caller as a single NkError.
void TNkGenelCmp::TrsCommitA(TNkAdConnection *connection, const std::vector<NkDataSet *> &dataSets,
                             const std::vector<StatementList *> &lists, bool showCursor, bool commit)
{
    // Kept in an optional so that the catch block can end the busy state before it rolls back and
    // throws.
    std::optional<NkBusyScope> busy(std::in_place, showCursor);
    try {
        if (!connection->Connected())
            connection->Open();
        // A transaction the caller has already opened is joined, so a failure here also rolls back
        // what the caller did in it earlier.
        if (!connection->InTransaction())
            connection->StartTransaction();
        // Null, closed and unchanged datasets are skipped. A result above zero counts as failure
        // and stops the save before later datasets are applied.
        for (NkDataSet *dataSet : dataSets)
            if (dataSet && dataSet->Active() && dataSet->UpdatesPending() && dataSet->ApplyUpdates(-1) > 0)
                throw NkError(lastErrorOf(dataSet));
        if (std::any_of(lists.begin(), lists.end(), [](StatementList *list) { return list && !list->isEmpty(); }))
            SQLCalistirScr(connection, lists, false, u";"_s, false);
        // committed before the logs are merged, so a failed commit still leaves the changes to save again
        if (commit)
            TrsCommit(connection);
        for (NkDataSet *dataSet : dataSets)
            if (dataSet && dataSet->Active())
                dataSet->CommitUpdates();
    } catch (const std::exception &error) {
        // The text is taken before the rollback, and a rollback failure is added on a line of its
        // own, so the first cause stays at the top.
        QString message = nkMessageOf(error);
        busy.reset();
        if (const QString rollbackFailure = connection->RollbackAfterFailure(); !rollbackFailure.isEmpty())
            message += u'\n' + rollbackFailure;
        // Only the first dataset goes back into edit mode, and only if it is open, has a row,
        // still holds unsaved changes and is not being edited already.
        NkDataSet *first = dataSets.empty() ? nullptr : dataSets.front();
        if (first && first->Active() && first->UpdatesPending() && !first->IsEmpty() && !editing(first))
            first->Edit();
        throw NkError(message);
    }
}

// Drops the pending changes held in the datasets. It does not touch the connection, so an open
// transaction has to be ended separately.
void TNkGenelCmp::TrsRollbackA(const std::vector<NkDataSet *> &dataSets)
{
    for (NkDataSet *dataSet : dataSets)
        if (dataSet && dataSet->Active())
            dataSet->CancelUpdates();
}

// Binds the values by position, reopens the query and tells whether it returned a row. Surplus
// values are ignored: of three values for two parameters the third is dropped. With too few values
// the remaining parameters keep what they held before.
bool TNkGenelCmp::DataSetAcInt(TNkAdQuery *query, const QVariantList &values)
{
    query->Close();
    NkParams &params = query->Params();
    for (int i = 0; i < values.size() && i < params.Count(); ++i) {
        NkParam &param = params[i];
        // Clearing the type first keeps one left from an earlier run from deciding the check
        // below, which turns text into wide strings on a Unicode database.
        param.SetDataType(NkDataType::Unknown);
        param.SetValue(values[i]);
        if (DBIsUnicode() && param.DataType() == NkDataType::String)
            param.SetDataType(NkDataType::WideString);
    }
    query->Open();
    return !query->IsEmpty();
}

// Looks for a row, optionally after a reopen, with AfterScroll detached so that it does not fire
// for the steps in between. Afterwards the handler runs once, whether or not the row was found. If
// the reopen or search throws, the handler is put back but not called.
bool TNkGenelCmp::DsLocate(NkDataSet *dataSet, const QString &keyFields, bool reopen, const QVariantList &values)
{
    NkDataSet::Event afterScroll = std::move(dataSet->AfterScroll);
    // A moved-from handler is not sure to be empty, so it is cleared explicitly.
    dataSet->AfterScroll = nullptr;
    bool found = false;
    {
        // The inner block ends the guard before the handler is called below, so the handler
        // already finds itself attached. The guard copies instead of moving because the local
        // handler is still needed.
        const auto restore = qScopeGuard([&] { dataSet->AfterScroll = afterScroll; });
        if (reopen) {
            dataSet->Close();
            dataSet->Open();
        }
        found = dataSet->Locate(keyFields, values);
    }
    if (afterScroll)
        afterScroll(*dataSet);
    return found;
}

// Reopens the dataset and goes back to the row it was on, taking the first field definition as the
// key. Without field definitions it is only reopened and the position is not restored.
void TNkGenelCmp::DataSetYenile(NkDataSet *dataSet)
{
    const QString key = dataSet->FieldDefNames().value(0);
    if (key.isEmpty()) {
        dataSet->Close();
        dataSet->Open();
        return;
    }
    // The key value has to be read before DsLocate closes the dataset. A closed dataset or a
    // missing field leads to a search for null.
    const NkField *field = dataSet->Active() ? dataSet->FindField(key) : nullptr;
    DsLocate(dataSet, key, true, {field ? field->Value() : QVariant()});
}

// Kind 0 accepts both edit and insert, 1 only edit and 2 only insert. Any other kind answers
// false.
bool TNkGenelCmp::DsKontrol(NkDataSet *dataSet, int kind)
{
    switch (kind) {
    case 0: return editing(dataSet);
    case 1: return dataSet->State() == NkDataSetState::Edit;
    case 2: return dataSet->State() == NkDataSetState::Insert;
    default: return false;
    }
}

void TNkGenelCmp::DsPost(NkDataSet *dataSet)
{
    if (editing(dataSet))
        dataSet->Post();
}

void TNkGenelCmp::DsCancel(NkDataSet *dataSet)
{
    if (editing(dataSet))
        dataSet->Cancel();
}

// Copies the current source row by field name into a target that is already in edit or insert; in
// any other state it does nothing and reports nothing. Excluded names are compared
// case-sensitively, and read-only target fields are left alone.
void TNkGenelCmp::AssignDsRecord(NkDataSet *source, NkDataSet *target, const QStringList &excludedFields)
{
    if (!editing(target))
        return;
    // This is day zero of the OLE date count. The comparison is strict, so 1899-12-30 00:00 is
    // skipped while 1899-12-30 08:00 is copied.
    static const QDateTime zeroDate(QDate(1899, 12, 30), QTime(0, 0));
    for (int i = 0; i < source->FieldCount(); ++i) {
        const NkField &from = *source->Fields(i);
        if (excludedFields.contains(from.FieldName()))
            continue;
        NkField *to = target->FindField(from.FieldName());
        if (!to || to->ReadOnly)
            continue;
        if (to->DataType() == NkDataType::DateTime) {
            // an empty or zero date never overwrites a time stamp
            if (!from.IsNull() && from.AsDateTime() > zeroDate)
                to->SetAsDateTime(from.AsDateTime());
            continue;
        }
        // Unlike dates, other types are copied without a null check, so a null in the source also
        // reaches the target.
        to->SetValue(from.Value());
    }
}

QString TNkGenelCmp::BlobGetPart(const NkField *field, const QString &partName)
{
    return StringGetPart(field->AsString(), partName);
}

// Puts the dataset into edit and rewrites the field's whole text with the one part replaced.
// Posting is left to the caller.
void TNkGenelCmp::BlobSetPart(NkField *field, const QString &partName, const QString &value)
{
    field->DataSet()->Edit();
    field->SetAsString(StringSetPart(field->AsString(), partName, value));
}

void TNkGenelCmp::FieldToUnicode(QObject *owner, bool force)
{
    if (!owner || !(DBIsUnicode() || force))
        return;
    for (NkDataSet *dataSet : owner->findChildren<NkDataSet *>(Qt::FindDirectChildrenOnly)) {
        const bool isQuery = qobject_cast<TNkAdQuery *>(dataSet) != nullptr;
        const auto *table = qobject_cast<TNkMemTable *>(dataSet);
        // A memory table is taken only while empty, since unlike a query it has no statement to
        // fetch its rows again after the close below. Other dataset types, and those without
        // persistent fields, are skipped.
        if (!(isQuery || (table && table->IsEmpty())) || !dataSet->HasPersistentFields())
            continue;
        // Fields are widened while the dataset is closed, and only one that was open before is
        // opened again.
        const bool wasActive = dataSet->Active();
        dataSet->Close();
        nkWidenTextFields(*dataSet);
        if (wasActive)
            dataSet->Open();
    }
}

// Null entries and fields that are not numeric are passed over, so a mixed list may be given.
void TNkGenelCmp::FieldHassAyarla(const QList<NkField *> &fields, const QString &displayFormat, const QString &editFormat)
{
    for (NkField *field : fields) {
        if (field && nkIsNumericType(field->DataType())) {
            field->DisplayFormat = displayFormat;
            field->EditFormat = editFormat;
        }
    }
}
