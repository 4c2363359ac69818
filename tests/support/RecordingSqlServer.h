#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Stands in for the SQL Server driver ("QODBC") of this process while it
// lives: every MSSQL connection opens without a server, each statement it runs
// is recorded (with its bound values written in) and answered from a script,
// so the statement sequence of SQL Server paths can be checked exactly.
// Transactions are recorded as "BEGIN TRANSACTION", "COMMIT" and "ROLLBACK".
class RecordingSqlServer
{
public:
    RecordingSqlServer();
    ~RecordingSqlServer();
    RecordingSqlServer(const RecordingSqlServer &) = delete;
    RecordingSqlServer &operator=(const RecordingSqlServer &) = delete;

    // Statements whose text contains `part` answer with these rows (first rule
    // that matches wins; statements no rule matches succeed without rows), in
    // columns of the given names (COLUMN1, COLUMN2 ... where none is given).
    void answer(const QString &part, const QList<QVariantList> &rows, const QStringList &columns = {});
    // The same for statements whose bound values are these.
    void answerBound(const QString &part, const QVariantList &values, const QList<QVariantList> &rows,
                     const QStringList &columns = {});
    // Statements whose text contains `part` fail with this message and native code.
    void fail(const QString &part, const QString &message, const QString &nativeCode = {});
    // Statements whose text contains `part` run, answer a further result (a
    // RESTORE's progress message, say) and fail in the result after it, as
    // SQL Server reports what goes wrong late in a batch.
    void failLater(const QString &part, const QString &message, const QString &nativeCode = {});
    // Runs `action` when a statement containing `part` is recorded (a server
    // writing a file, say); the statement then answers as the other rules say.
    void onStatement(const QString &part, std::function<void(const QString &)> action);
    // Statements of the session setup and the version query are left out of statements().
    QStringList statements() const;
    // The bound values of each recorded statement, in order.
    QList<QVariantList> boundValues() const;
    void clear();
};
