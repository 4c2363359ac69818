#pragma once
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The attachments a process (this test program unless told) has on databases
// of the test server, as MON$ATTACHMENTS lists them; a database lists only its
// own, so the files to look at are named. A part's use that leaves a session
// open shows here: take list() before it and leftOpen() after it.
class OwnAttachments
{
public:
    explicit OwnAttachments(QStringList databases, qint64 pid = QCoreApplication::applicationPid());

    // One line per attachment of the process, the looking one excepted:
    // "<database> #<attachment id> <remote process>".
    QStringList list() const;
    // What the process has open beyond `before` once a hold has made every
    // keeper of the registry let go of what it keeps: empty when the part's
    // use closed what it opened.
    QStringList leftOpen(const QStringList &before) const;

private:
    QStringList m_databases;
    qint64 m_pid;
};
