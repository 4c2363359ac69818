#pragma once
#include <QString>
#include <QStringList>

// The killed-run tests' side of a child process and the folders it writes.

// Everything under a folder, relative to it.
QStringList contents(const QString &folder);

// The server finishes the killed child's last request (a database being made)
// on its own; the next start comes long after, so wait until the folder has
// been still for a while.
void waitUntilStill(const QString &folder);

struct ChildRun
{
    QStringList printed;
    bool killed = false;
};

// Runs the child in a process group of its own and kills the group (the
// creation's tools with it) with SIGKILL once `lines` lines were read from it,
// unless it ends before.
ChildRun runAndKill(const QString &program, const QStringList &arguments, int lines);

// Other attachments to the database than the asking one: a killed client's
// stays until the server has noticed it gone.
int otherAttachments(const QString &database);

// In a child: says "stopped" on a line of its own and waits for the parent to
// kill it (runAndKill with one line); should the parent end first, the closed
// input ends the child.
[[noreturn]] void stopToBeKilled();
