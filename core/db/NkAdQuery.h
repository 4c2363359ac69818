#pragma once
#include "core/db/NkDataSet.h"
#include "core/db/NkParams.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class NkAdConnection;

// The program's query: Firebird-flavoured SQL with ":NAME" parameters,
// translated for the connection's engine just before it runs. Parameter values
// are bound as they are, never translated. Keeps the last database error text.
class TNkAdQuery : public NkDataSet
{
    Q_OBJECT
public:
    explicit TNkAdQuery(QObject *parent = nullptr);
    ~TNkAdQuery() override;

    NkAdConnection *Connection() const { return m_connection; }
    void SetConnection(NkAdConnection *connection) { m_connection = connection; }

    QString SQL() const { return m_sql; }
    // Sets the text; parameters are rebuilt from it, keeping values of names that stay.
    void SetSQL(const QString &sql);

    NkParams &Params() { return m_params; }
    NkParam &ParamByName(const QString &name) { return m_params.ParamByName(name); }

    // Rows are only ever read forwards; the dataset still holds all of them.
    bool Unidirectional = false;

    void ExecSQL();
    qint64 RowsAffected() const { return m_rowsAffected; }

    QString GetLastError() const { return m_lastError; }
    void SetLastError(const QString &text) { m_lastError = text; }

    // Table aliases replaced in the SQL ("old=new" a line).
    QStringList &AliasList() { return m_aliases; }

    // Runs first in the before-open step (also before ExecSQL).
    std::function<void(TNkAdQuery &)> BeforeOpen;

protected:
    void InternalOpen() override;

private:
    // Translation and trace; the translated text replaces the SQL.
    void prepareStatement();
    void run(bool fetchRows);

    QPointer<NkAdConnection> m_connection;
    QString m_sql;
    NkParams m_params;
    QString m_lastError;
    QStringList m_aliases;
    qint64 m_rowsAffected = -1;
};
