#pragma once
#include <QString>

typedef void CURL;

// One libcurl transfer handle, set up for use on any thread (no signals, the
// library initialised once per process). Errors read from errorText().
class NkCurl
{
public:
    NkCurl();
    ~NkCurl();
    NkCurl(const NkCurl &) = delete;
    NkCurl &operator=(const NkCurl &) = delete;

    CURL *handle() const { return m_handle; }
    // Runs the transfer; false with errorText() set on failure.
    bool perform();
    QString errorText() const { return m_error; }

private:
    CURL *m_handle;
    char m_buffer[256] = {};
    QString m_error;
};
