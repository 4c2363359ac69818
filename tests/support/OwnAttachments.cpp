/*
 * Finds the server sessions a process left behind. list() asks each named database in turn for the
 * attachments of the process id, and leftOpen() lists again and keeps the lines that the earlier
 * list lacks.
 */
#include "tests/support/OwnAttachments.h"

#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkKeptConnections.h"
#include "tests/support/TestDatabase.h"

#include <QSet>

using namespace Qt::StringLiterals;

OwnAttachments::OwnAttachments(QStringList databases, qint64 pid) : m_databases(std::move(databases)), m_pid(pid)
{
}

QStringList OwnAttachments::list() const
{
    QStringList lines;
    for (const QString &database : m_databases) {
        const auto connection = TestDatabase::connectionTo(database);
        connection->Open();
        TNkAdQuery rows;
        rows.SetConnection(connection.get());
        rows.SetSQL(u"SELECT MON$ATTACHMENT_ID, MON$REMOTE_PROCESS FROM MON$ATTACHMENTS "
                    "WHERE MON$REMOTE_PID=:PID AND MON$ATTACHMENT_ID<>CURRENT_CONNECTION ORDER BY 1"_s);
        rows.ParamByName(u"PID"_s).SetValue(m_pid);
        rows.Open();
        for (; !rows.Eof(); rows.Next())
            lines << u"%1 #%2 %3"_s.arg(database, rows.Fields(0)->AsString(), rows.Fields(1)->AsString().trimmed());
        rows.Close();
        connection->Close();
    }
    return lines;
}

QStringList OwnAttachments::leftOpen(const QStringList &before) const
{
    // Has to stand before list() is called, or connections still being kept would be reported as
    // left open.
    const NkKeptConnections::Hold keptLetGo;
    const QSet<QString> earlier(before.begin(), before.end());
    QStringList left;
    // The attachment id is part of the line, so a session closed and opened again counts as new:
    // "#12" before does not cover "#15" after.
    for (const QString &line : list())
        if (!earlier.contains(line))
            left << line;
    return left;
}
