#pragma once
#include "core/ErrorLog.h"
#include "core/db/NkAdConnection.h"

// Holds the connection's default transaction for one piece of work: commit is
// explicit, leaving the scope any other way rolls back.
class NkTransactionGuard
{
public:
    explicit NkTransactionGuard(TNkAdConnection &connection) : m_connection(connection)
    {
        if (!m_connection.Connected())
            m_connection.Open();
        if (!m_connection.InTransaction())
            m_connection.StartTransaction();
    }
    ~NkTransactionGuard()
    {
        if (m_committed)
            return;
        // the failure that brought us here is the one raised; the log keeps the rollback's
        if (const QString rollbackFailure = m_connection.RollbackAfterFailure(); !rollbackFailure.isEmpty())
            HataLogYaz(rollbackFailure);
    }
    NkTransactionGuard(const NkTransactionGuard &) = delete;
    NkTransactionGuard &operator=(const NkTransactionGuard &) = delete;

    void Commit()
    {
        m_connection.Commit();
        m_committed = true;
    }

private:
    TNkAdConnection &m_connection;
    bool m_committed = false;
};
