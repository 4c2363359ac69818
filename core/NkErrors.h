#pragma once
#include <QString>
#include <array>
#include <exception>
#include <source_location>
#include <string>

// Failures are exceptions. NkError carries the message shown to the user and
// where it was raised; NkAbort is the silent abort of a check that has already
// shown its message.
class NkError : public std::exception
{
public:
    explicit NkError(QString message, std::source_location where = std::source_location::current());

    const char *what() const noexcept override { return m_utf8.c_str(); }
    const QString &message() const { return m_message; }
    const std::source_location &where() const { return m_where; }
    // The call stack at the raise, one frame a line (resolved when asked).
    QString stackTrace() const;

private:
    QString m_message;
    std::string m_utf8;
    std::source_location m_where;
    std::array<void *, 32> m_frames{};
    int m_frameCount = 0;
};

// What a failure says to the user: an NkError's message, else the text of
// any other exception.
QString nkMessageOf(const std::exception &error);

// A database error: the driver's message, the statement that failed and the
// engine's error code when it gave one.
class NkDbError : public NkError
{
public:
    NkDbError(QString message, QString statement, QString nativeCode = {},
              std::source_location where = std::source_location::current());

    const QString &statement() const { return m_statement; }
    const QString &nativeCode() const { return m_nativeCode; }

private:
    QString m_statement;
    QString m_nativeCode;
};

// One of the program's own servers could not bind its port: another program
// (a second copy of this one, most likely) holds it.
class NkPortInUse : public NkError
{
public:
    using NkError::NkError;
};

class NkAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
