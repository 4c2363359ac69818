#pragma once
#include <QHashFunctions>
#include <QString>
#include <memory>
#include <unordered_map>

class QSqlQuery;
class TNkAdConnection;

// Runs statements written with literals on a Firebird connection, in its
// current transaction, as thousands of near-identical lines of a replay are:
// a statement whose shape (NkSqlLiteralShape) was seen before is prepared once
// and from then on only bound and run; the first of a shape, and any whose
// shape the server cannot prepare, run as they stand. Raises NkDbError with
// the statement as written.
class NkRepeatedStatements
{
public:
    explicit NkRepeatedStatements(TNkAdConnection &connection);
    ~NkRepeatedStatements();

    void Run(const QString &sql);
    // The transaction ended: statements prepared in it are let go (the driver
    // keeps the transaction they were prepared in) and prepared anew.
    void TransactionEnded();

    // Prepared shapes kept at most; further ones run as they stand.
    static constexpr int MaxPrepared = 64;

private:
    struct Shape
    {
        int seen = 0;
        bool unpreparable = false;
        std::unique_ptr<QSqlQuery> query;
    };

    QSqlQuery *prepared(Shape &shape, const QString &text);

    TNkAdConnection &m_connection;
    std::unordered_map<QString, Shape> m_shapes;
    int m_prepared = 0;
};
