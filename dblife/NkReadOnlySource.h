#pragma once

class TNkAdConnection;

// Opens a transfer's source connection and, on Firebird, makes its
// transactions read-only for as long as this object lives, so the server
// refuses any write through it. The attachment's handle is let go unmarked
// (the client library hands it to later attachments); close the connection
// within this object's life or after it, but open nothing else in between.
class NkReadOnlySource
{
public:
    explicit NkReadOnlySource(TNkAdConnection &connection);
    ~NkReadOnlySource();
    NkReadOnlySource(const NkReadOnlySource &) = delete;
    NkReadOnlySource &operator=(const NkReadOnlySource &) = delete;

private:
    unsigned int m_handle = 0;
};
