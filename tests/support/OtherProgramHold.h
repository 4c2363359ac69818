#pragma once
#include <QProcess>
#include <QString>

// Another program on the same data folder, holding what the lock protocol
// holds while this object lives: this test program run again as a child
// ("<test> otherProgram"), told what to take through its environment. The
// test class gives it a slot `otherProgram` that calls nkOtherProgram().
class OtherProgramHold
{
public:
    enum class Kind {
        File,        // the hold file at `path`, naming `run`
        Bare,        // the file at `path` locked as it stands, nothing written
        Shared,      // the folder lock at `path`, naming `run`
        Exclusive,   // the same, exclusive
        Maintenance, // the database at `path` held shut under its company's lock, as a maintenance does
        Held,        // the database at `path` held shut alone, as a run that takes no folder lock would
        Take         // takes the hold file at `path` once, says how it went, lets go and ends
    };
    enum class User { Same, Nobody };

    OtherProgramHold(const QString &test, Kind kind, const QString &path, const QString &run = {},
                     User user = User::Same);
    ~OtherProgramHold();
    OtherProgramHold(const OtherProgramHold &) = delete;
    OtherProgramHold &operator=(const OtherProgramHold &) = delete;

    // "taken", "held <line>", "refused" or "failed <reason>": what the child
    // got, once it holds.
    QString state() const { return m_state; }
    qint64 pid() const { return m_pid; }
    // Lets go, as a run that ends does, and waits for the child's end.
    void finish();

private:
    QProcess m_child;
    QString m_state;
    qint64 m_pid = 0;
};

// In the child: takes what the environment asks, says so, holds until its
// input closes and lets go. Skipped in a process that is no such child.
void nkOtherProgram();
