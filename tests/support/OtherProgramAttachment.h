#pragma once
#include <QProcess>
#include <QString>

// A session of another program on a database of the test server: isql-fb,
// or a copy of it under another file name, holding its connection open while
// this object lives.
class OtherProgramAttachment
{
public:
    // `program` is the executable to run; isql-fb when empty.
    explicit OtherProgramAttachment(const QString &databaseFile, const QString &program = {});
    ~OtherProgramAttachment();
    OtherProgramAttachment(const OtherProgramAttachment &) = delete;
    OtherProgramAttachment &operator=(const OtherProgramAttachment &) = delete;

    // True once the server lists the program's session.
    bool waitAttached();
    static QString isqlProgram();

    // Runs statements in the session (isql's own syntax, each ended by ";").
    void send(const QString &statements);

private:
    QString m_database;
    QProcess m_process;
};

// Runs the statements in a session of another program of their own (isql-fb,
// stopping at the first failure, its connection's included) and commits them:
// empty when they were committed, else what the program said.
QString otherProgramCommits(const QString &databaseFile, const QString &statements);
