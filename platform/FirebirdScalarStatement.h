#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace platform {

// A statement that answers one integer, prepared once on an attachment through
// the client library and run again and again: preparing costs the server more
// than running such a statement. Qt's driver ties a prepared statement to the
// transaction it was prepared in, so a statement kept across commits cannot go
// through it. The statement belongs to the attachment; it is freed before the
// attachment is detached.
class FirebirdScalarStatement
{
public:
    FirebirdScalarStatement(unsigned int database, QByteArray sql);
    ~FirebirdScalarStatement();
    FirebirdScalarStatement(const FirebirdScalarStatement &) = delete;
    FirebirdScalarStatement &operator=(const FirebirdScalarStatement &) = delete;

    struct Answer
    {
        std::optional<qint64> value; // none for no row or a null
        QString error;               // the client library's message when it failed
        QString nativeCode;          // its SQL error code
    };
    // Runs in the transaction given, or in one of its own that commits when
    // none (0) is given; prepared on the first run.
    Answer Run(unsigned int transaction);

private:
    bool prepare(unsigned int transaction, Answer &answer);
    bool execute(unsigned int transaction, Answer &answer);

    struct Output;

    unsigned int m_database;
    QByteArray m_sql;
    unsigned int m_statement = 0;
    std::unique_ptr<Output> m_output;
};

} // namespace platform
