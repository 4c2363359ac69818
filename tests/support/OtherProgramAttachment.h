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

private:
    QString m_database;
    QProcess m_process;
};
