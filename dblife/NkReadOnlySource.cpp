/*
 * Opens the connection and switches a Firebird attachment to read-only, then back on destruction.
 */
#include "dblife/NkReadOnlySource.h"

#include "core/db/NkAdConnection.h"
#include "platform/FirebirdReadCommitted.h"

#include <QSqlDriver>

using namespace Qt::StringLiterals;

NkReadOnlySource::NkReadOnlySource(TNkAdConnection &connection)
{
    connection.Open();
    // The handle stays 0 on other drivers, which tells the destructor to undo nothing.
    if (connection.DriverName() != u"IB"_s)
        return;
    m_handle = connection.Database().driver()->handle().value<unsigned int>();
    platform::firebirdSetReadOnly(m_handle, true);
}

NkReadOnlySource::~NkReadOnlySource()
{
    if (m_handle)
        platform::firebirdSetReadOnly(m_handle, false);
}
