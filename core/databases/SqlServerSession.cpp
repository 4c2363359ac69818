/*
 * Runs statements on a SQL Server instance over a single connection that is moved from database to
 * database. The factory returns an unconnected session, so open has to come before execute or
 * scalar.
 */
#include "core/databases/SqlServerSession.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

class AdConnectionSession final : public NkSqlServerSession
{
public:
    explicit AdConnectionSession(NkSqlServerLogin login) : m_login(std::move(login)) {}

    void open(const QString &database) override
    {
        // Closed before the parameters are rewritten; if Open then raises, the earlier database is
        // no longer connected either.
        m_connection.Close();
        nkConfigureSqlServerConnection(m_connection, m_login, database);
        m_connection.Open();
    }
    void close() override { m_connection.Close(); }
    void execute(const QString &sql) override { m_connection.ExecuteDirect(sql); }
    QVariant scalar(const QString &sql, const QVariantList &values) override
    {
        QSqlQuery query(m_connection.Database());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        // An empty result raises just as a failed statement does; a NULL column in a real row is
        // returned as a null QVariant.
        if (!query.exec() || !query.next())
            throw NkDbError(query.lastError().text(), sql, query.lastError().nativeErrorCode());
        return query.value(0);
    }

private:
    NkSqlServerLogin m_login;
    TNkAdConnection m_connection;
};

} // namespace

std::unique_ptr<NkSqlServerSession> nkSqlServerSession(const NkSqlServerLogin &login)
{
    return std::make_unique<AdConnectionSession>(login);
}
