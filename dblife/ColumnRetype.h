#pragma once
#include "core/db/DatabaseType.h"
#include "dblife/SchemaDescription.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TNkAdConnection;

// Brings columns an earlier description of ours made as text to the date or
// number type the program reads them as. The text column is renamed to
// <C>_METIN and the column made anew at its type; each value that converts
// moves over with its moment or number (a blank one becomes NULL) and leaves
// the kept column. A kept column that holds nothing more is dropped; one whose
// values do not convert stays beside the column, for the administrator. A run
// takes up from what the catalogue shows, so a killed run loses nothing. The
// conversion leaves the offline change log as it was.
class NkColumnRetype
{
public:
    NkColumnRetype(TNkAdConnection &connection, TDatabaseType engine);

    // The column name that keeps the values (CARIHR.VADESI -> VADESI_METIN).
    static QString keptColumn(const NkRetypedColumn &column);
    // The collation the conversion matches the kept texts in, so the forms
    // read alike whatever the column's own (Firebird: the character set of the
    // column or its kept column, whichever is text).
    QString exactCollation(const NkRetypedColumn &column);

    // The statements of each step, as the engine runs them.
    QString renameStatement(const NkRetypedColumn &column) const;
    QString addStatement(const NkRetypedColumn &column) const;
    // keepsChangeLog: the database has OFFLINE_UPDATE_LOG, which the tables'
    // update triggers may write; exactCollation: as exactCollation() gives it;
    // whiteSpace: as heldWhiteSpace() gives it for that collation.
    QString convertStatement(const NkRetypedColumn &column, bool keepsChangeLog, const QString &exactCollation,
                             const QList<char16_t> &whiteSpace) const;
    // The white space the writers drop around a text that the character set
    // (Firebird: exactCollation()) holds.
    QList<char16_t> heldWhiteSpace(const QString &characterSet);
    QString keptCountStatement(const NkRetypedColumn &column) const;
    QString dropStatement(const NkRetypedColumn &column) const;

    // Brings one column to its type. Returns how many values stay in the kept
    // column (0 when the column is at its type and no kept column is left).
    // Raises the database's error of a step; Firebird's steps before it stay,
    // SQL Server keeps none.
    qint64 apply(const NkRetypedColumn &column);

private:
    // 1 text, 0 another type, -1 no such column.
    int columnState(const QString &table, const QString &column);
    bool keepsChangeLog();
    // Runs `work` in a transaction committed after it, undone when it raises.
    void inTransaction(const std::function<void()> &work);

    TNkAdConnection &m_connection;
    TDatabaseType m_engine;
    std::optional<bool> m_changeLog;
};

// Every retyped column of a description on the open database; each kept
// column and each failure is written through `log` as a line of the update's
// log. Returns the kept columns as "T.C_METIN (n)" and counts failures.
struct NkRetypeResult
{
    QStringList kept;
    int failures = 0;
};
NkRetypeResult nkRetypeColumns(TNkAdConnection &connection, TDatabaseType engine,
                               const QList<NkRetypedColumn> &columns, const std::function<void(const QString &)> &log);
