#pragma once
#include <QString>

namespace platform {

// What a run writes into what it holds, for a refusal in another program:
// "<run> - <machine> - <program> [<pid>]".
QString holderLine(const QString &run);

// A file naming the run that holds something, locked (flock) by that run for
// as long as it holds. The lock dies with its process, on whichever machine of
// a shared folder it ran, so a file whose run has gone is taken over whatever
// it says and however old it is; what a live run holds is never taken.
class HoldFile
{
public:
    enum class State { Taken, Held, Failed };

    // Takes the file at `path` for the run that `line` names, unless a live run
    // holds it.
    HoldFile(QString path, const QString &line);
    ~HoldFile();
    HoldFile(const HoldFile &) = delete;
    HoldFile &operator=(const HoldFile &) = delete;

    State state() const { return m_state; }
    // Held: the holder's line, empty when it could not be read; Failed: the
    // system's reason.
    QString text() const { return m_text; }
    // Lets go: the file goes before its lock.
    void release() noexcept;

    struct Holder
    {
        bool live = false;
        // as with text()
        QString line;
    };
    // Whether a live run holds the file at `path`, and its line. One that
    // cannot be judged counts as held.
    static Holder probe(const QString &path);

private:
    QString m_path;
    int m_fd = -1;
    State m_state = State::Failed;
    QString m_text;
};

// flock() as every lock here takes it; the seam below stands in for file
// systems that refuse a lock for a reason of their own.
int lockDescriptor(int fd, int operation);

namespace testing {
// Every lock taken from now on fails with `error` (0: they work again).
void failLocks(int error);
} // namespace testing

} // namespace platform
