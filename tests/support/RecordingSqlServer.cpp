/*
 * Stands in for a SQL Server behind Qt's QODBC driver name, with a driver that connects to
 * nothing. Statements and transaction boundaries go through recordStatement(), which logs them
 * unless they are session setup, runs the matching actions and picks the first matching rule;
 * RecordingResult then serves that rule's rows or error. Rules, actions and log sit in one
 * process-wide Script guarded by its mutex, because Qt creates the drivers itself, so
 * RecordingSqlServer objects share them.
 */
#include "tests/support/RecordingSqlServer.h"

#include "core/db/NkAdConnection.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What to answer to a statement that contains `part`, compared case-sensitively. Without rows or
// an error the statement simply succeeds.
struct Rule
{
    QString part;
    QList<QVariantList> rows;
    std::optional<QSqlError> error;
    QStringList columns;
    std::optional<QVariantList> values; // answers only statements bound to these
    std::optional<QSqlError> laterError; // of the result after the first further one
};

struct Action
{
    QString part;
    std::function<void(const QString &)> run;
};

// `statements` and `values` grow together under the mutex, so equal indexes belong to the same
// statement.
struct Script
{
    QMutex mutex;
    QList<Rule> rules;
    QList<Action> actions;
    QStringList statements;
    QList<QVariantList> values;
};

Script &script()
{
    static Script instance;
    return instance;
}

// Setup statements must match in full, the version query by a fragment. Both stay out of the log,
// yet actions and rules still apply to them.
bool isSessionNoise(const QString &sql)
{
    return TNkAdConnection::SessionSetupStatements(NkDialect::SqlServer).contains(sql)
           || sql.contains(u"SERVERPROPERTY('PRODUCTVERSION')"_s);
}

// Records the statement and returns the rule that answers it (a default success otherwise).
Rule recordStatement(const QString &sql, const QVariantList &values)
{
    Script &s = script();
    QList<Action> actions;
    {
        QMutexLocker lock(&s.mutex);
        if (!isSessionNoise(sql)) {
            s.statements << sql;
            s.values << values;
        }
        actions = s.actions;
    }
    // Runs on a copy with the mutex released: it is not recursive, so an action that adds a rule
    // or runs a statement of its own would otherwise deadlock.
    for (const Action &action : actions)
        if (sql.contains(action.part))
            action.run(sql);
    QMutexLocker lock(&s.mutex);
    // Searched after the actions, so a rule an action has just added counts for this statement.
    // The earliest added wins: a rule for "SELECT" placed before one for "SELECT A" answers both.
    for (const Rule &rule : s.rules)
        if (sql.contains(rule.part) && (!rule.values || *rule.values == values))
            return rule;
    // Comes after the rules, so a test can give another version.
    if (sql.contains(u"SERVERPROPERTY('PRODUCTVERSION')"_s))
        return Rule{{}, {{u"16.0.1000.6"_s}}, {}, {}, {}};
    return {};
}

class RecordingResult : public QSqlResult
{
public:
    explicit RecordingResult(const QSqlDriver *driver) : QSqlResult(driver) {}

protected:
    // value() yields an invalid QVariant outside the rows or columns, so such a read counts as
    // null.
    QVariant data(int column) override { return m_rows.value(at()).value(column); }
    bool isNull(int column) override { return data(column).isNull(); }
    bool reset(const QString &sql) override { return run(sql, {}); }
    // A prepared statement is recorded each time it is executed, with the values bound then; a
    // direct one comes through reset() without values.
    bool exec() override { return run(lastQuery(), boundValues()); }
    bool fetch(int row) override
    {
        if (row < 0 || row >= m_rows.size())
            return false;
        setAt(row);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // With no rows this asks for row -1, which fetch() refuses.
    bool fetchLast() override { return fetch(int(m_rows.size()) - 1); }
    int size() override { return int(m_rows.size()); }
    int numRowsAffected() override { return m_rows.isEmpty() ? 0 : int(m_rows.size()); }
    // Plays a batch that fails after its first result. With a later error set, the first call
    // returns true for an empty further result, the second sets the error and returns false.
    // Without one, the first call already returns false. The current rows are gone either way.
    bool nextResult() override
    {
        m_rows.clear();
        setAt(QSql::BeforeFirstRow);
        setSelect(false);
        if (!m_laterError)
            return false;
        if (!m_furtherResultRead) {
            m_furtherResultRead = true;
            return true;
        }
        setLastError(*m_laterError);
        m_laterError.reset();
        setActive(false);
        return false;
    }
    QSqlRecord record() const override
    {
        QSqlRecord columns;
        if (!m_rows.isEmpty())
            for (qsizetype i = 0; i < m_rows.first().size(); ++i) {
                // Names may be fewer than the values: columns {"ID"} over rows of two give ID and
                // COLUMN2. Types come from the first row, so an answer without rows has no
                // columns.
                const QString name = m_columns.value(i, u"COLUMN%1"_s.arg(i + 1));
                columns.append(QSqlField(name, m_rows.first().at(i).metaType()));
            }
        return columns;
    }

private:
    bool run(const QString &sql, const QVariantList &values)
    {
        const Rule rule = recordStatement(sql, values);
        m_rows = rule.rows;
        m_columns = rule.columns;
        m_laterError = rule.laterError;
        m_furtherResultRead = false;
        setAt(QSql::BeforeFirstRow);
        if (rule.error) {
            setLastError(*rule.error);
            setActive(false);
            return false;
        }
        // An answer without rows counts as a statement that is not a query.
        setSelect(!m_rows.isEmpty());
        setActive(true);
        return true;
    }

    QList<QVariantList> m_rows;
    QStringList m_columns;
    std::optional<QSqlError> m_laterError;
    bool m_furtherResultRead = false;
};

class RecordingDriver : public QSqlDriver
{
public:
    bool hasFeature(DriverFeature feature) const override
    {
        // QSqlDatabase checks Transactions before it calls the driver's begin, commit and
        // rollback, so without it no boundary would be recorded.
        return feature == Transactions || feature == PreparedQueries || feature == PositionalPlaceholders
               || feature == QuerySize;
    }
    bool open(const QString &, const QString &, const QString &, const QString &, int, const QString &) override
    {
        setOpen(true);
        setOpenError(false);
        return true;
    }
    void close() override { setOpen(false); }
    QSqlResult *createResult() const override { return new RecordingResult(this); }
    bool beginTransaction() override { return marker(u"BEGIN TRANSACTION"_s); }
    bool commitTransaction() override { return marker(u"COMMIT"_s); }
    bool rollbackTransaction() override { return marker(u"ROLLBACK"_s); }

private:
    static bool marker(const QString &text)
    {
        // The boundaries are matched against the rules like statements, so a fail() rule for
        // "COMMIT" makes the commit return false.
        return !recordStatement(text, {}).error.has_value();
    }
};

} // namespace

RecordingSqlServer::RecordingSqlServer()
{
    // Affects connections added from now on, since Qt creates the driver when a connection is
    // added. Qt owns the creator.
    QSqlDatabase::registerSqlDriver(u"QODBC"_s, new QSqlDriverCreator<RecordingDriver>);
    clear();
}

RecordingSqlServer::~RecordingSqlServer()
{
    QSqlDatabase::registerSqlDriver(u"QODBC"_s, nullptr);
    // clear() locks the mutex itself, so it has to run before the lock below is taken.
    clear();
    QMutexLocker lock(&script().mutex);
    script().rules.clear();
    script().actions.clear();
}

void RecordingSqlServer::answer(const QString &part, const QList<QVariantList> &rows, const QStringList &columns)
{
    QMutexLocker lock(&script().mutex);
    script().rules << Rule{part, rows, {}, columns, {}};
}

void RecordingSqlServer::answerBound(const QString &part, const QVariantList &values, const QList<QVariantList> &rows,
                                     const QStringList &columns)
{
    QMutexLocker lock(&script().mutex);
    // To take effect beside a general answer for the same part, this rule must be added first.
    script().rules << Rule{part, rows, {}, columns, values};
}

void RecordingSqlServer::fail(const QString &part, const QString &message, const QString &nativeCode)
{
    QMutexLocker lock(&script().mutex);
    script().rules << Rule{part, {}, QSqlError(message, message, QSqlError::StatementError, nativeCode), {}, {}};
}

void RecordingSqlServer::failLater(const QString &part, const QString &message, const QString &nativeCode)
{
    QMutexLocker lock(&script().mutex);
    // The statement itself succeeds; the error shows only at the second nextResult().
    script().rules << Rule{part, {}, {}, {}, {}, QSqlError(message, message, QSqlError::StatementError, nativeCode)};
}

// The action gets the whole statement text and runs on the thread that executes it, before the
// answer is chosen.
void RecordingSqlServer::onStatement(const QString &part, std::function<void(const QString &)> action)
{
    QMutexLocker lock(&script().mutex);
    script().actions << Action{part, std::move(action)};
}

QStringList RecordingSqlServer::statements() const
{
    QMutexLocker lock(&script().mutex);
    return script().statements;
}

// Transaction boundaries and direct statements have an empty list here, which keeps the indexes in
// step with statements().
QList<QVariantList> RecordingSqlServer::boundValues() const
{
    QMutexLocker lock(&script().mutex);
    return script().values;
}

// Empties only the log; rules and actions stay in force, so a test can drop what its preparation
// recorded.
void RecordingSqlServer::clear()
{
    QMutexLocker lock(&script().mutex);
    script().statements.clear();
    script().values.clear();
}
