#include "core/databases/DatabaseHolders.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/files/MachineFacts.h"
#include "core/sql/NkSqlLiterals.h"

#include <QCoreApplication>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// The attachment's session variable that names the part holding it.
constexpr char16_t HolderVariable[] = u"NK_TUTAN";
// Characters of a value shown: a session sets its own names, of any length.
constexpr qsizetype ValueShown = 40;
// Characters of the server's reason when the holders cannot be read.
constexpr qsizetype ReasonShown = 120;

} // namespace

QString nkDatabaseHoldersStatement()
{
    return u"SELECT TRIM(A.MON$USER) AS KULLANICI, TRIM(COALESCE(A.MON$REMOTE_HOST, '')) AS MAKINE, "
           "TRIM(COALESCE(A.MON$REMOTE_ADDRESS, '')) AS ADRES, TRIM(COALESCE(A.MON$REMOTE_PROCESS, '')) AS PROGRAM, "
           "COALESCE(A.MON$REMOTE_PID, 0) AS SUREC, (SELECT FIRST 1 SUBSTRING(V.MON$VARIABLE_VALUE FROM 1 FOR %2) "
           "FROM MON$CONTEXT_VARIABLES V WHERE V.MON$ATTACHMENT_ID = A.MON$ATTACHMENT_ID "
           "AND V.MON$TRANSACTION_ID IS NULL AND V.MON$VARIABLE_NAME = '%1') AS PARCA "
           "FROM MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG = 0 "
           "ORDER BY A.MON$ATTACHMENT_ID"_s.arg(QStringView(HolderVariable))
        .arg(ValueShown + 1);
}

void nkNameHolder(TNkAdConnection &connection, const QString &part)
{
    if (connection.Dialect() != NkDialect::Firebird)
        return;
    // the part's name is the program's own text, never a user's
    connection.ReadInteger(u"SELECT RDB$SET_CONTEXT('USER_SESSION', '%1', %2) FROM RDB$DATABASE"_s.arg(
        QStringView(HolderVariable), nkSqlQuoted(part)));
}

namespace {

// A value as one line of a box: control characters (a line end among them)
// shown as blanks, cut to its start, or for a file name to its end.
QString shownValue(QString value, qsizetype limit = ValueShown, bool keepEnd = false)
{
    for (QChar &c : value)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = u' ';
    if (value.size() <= limit)
        return value;
    const QChar cut(u'\u2026');
    return keepEnd ? cut + value.right(limit - 1) : value.left(limit - 1) + cut;
}

// A holder's part is named only by this very process: any client can set the variable.
bool ownProcess(const TNkAdQuery &query)
{
    return query.FieldByName(u"SUREC"_s).AsLargeInt() == QCoreApplication::applicationPid()
        && query.FieldByName(u"MAKINE"_s).AsString() == nkMachineName();
}

QString holderLine(const TNkAdQuery &query)
{
    const auto text = [&query](const QString &name) { return shownValue(query.FieldByName(name).AsString()); };
    QString where = text(u"MAKINE"_s);
    const QString address = text(u"ADRES"_s);
    if (!address.isEmpty())
        where = where.isEmpty() ? address : where + u" ("_s + address + u')';
    const QString part = ownProcess(query) ? text(u"PARCA"_s) : QString();
    QString line = part.isEmpty() ? text(u"KULLANICI"_s) : part + u" : "_s + text(u"KULLANICI"_s);
    if (!where.isEmpty())
        line += u" - "_s + where;
    const QString program = shownValue(query.FieldByName(u"PROGRAM"_s).AsString(), ValueShown, true);
    const qint64 process = query.FieldByName(u"SUREC"_s).AsLargeInt();
    if (!program.isEmpty() || process != 0)
        line += u" - "_s + program + (process != 0 ? u" ["_s + QString::number(process) + u']' : QString());
    return line;
}

QStringList holdersOn(TNkAdConnection &connection, qsizetype shown)
{
    QStringList lines;
    qsizetype holders = 0;
    try {
        connection.Open();
        const auto close = qScopeGuard([&connection] {
            try {
                connection.Close();
            } catch (const std::exception &) {
                // only read: nothing of it is lost
            }
        });
        TNkAdQuery query;
        query.SetConnection(&connection);
        query.SetSQL(nkDatabaseHoldersStatement());
        query.Open();
        for (query.First(); !query.Eof(); query.Next(), ++holders)
            if (holders < shown)
                lines << holderLine(query);
    } catch (const std::exception &error) {
        // the caller's own check has refused: the box says why nobody is named
        return {u"Veritabanını kullananlar okunamadı : "_s + shownValue(nkMessageOf(error).simplified(), ReasonShown)};
    }
    if (holders > shown)
        lines << u"... ve %1 bağlantı daha"_s.arg(holders - shown);
    return lines;
}

} // namespace

QStringList nkDatabaseHolders(const TNkAdConnection &model, const QString &database, qsizetype shown)
{
    if (model.Dialect() != NkDialect::Firebird)
        return {};
    TNkAdConnection connection;
    connection.SetDriverName(model.DriverName());
    connection.Params() = model.Params();
    connection.Params().SetValue(u"Database"_s, database);
    return holdersOn(connection, shown);
}

QStringList nkDatabaseHolders(const QString &server, const QString &user, const QString &password,
                              const QString &database)
{
    TNkAdConnection connection;
    const qsizetype port = server.indexOf(u'/');
    connection.Params().SetValue(u"Server"_s, server.left(port));
    if (port >= 0)
        connection.Params().SetValue(u"Port"_s, server.mid(port + 1));
    connection.Params().SetValue(u"User_Name"_s, user);
    connection.Params().SetValue(u"Password"_s, password);
    connection.Params().SetValue(u"Database"_s, database);
    return holdersOn(connection, NkHolderLinesShown);
}

QString nkNamingHolders(const QString &text, const QStringList &holders)
{
    return holders.isEmpty() ? text : text + u'\n' + holders.join(u'\n');
}
