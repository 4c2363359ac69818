/*
 * Wraps one libcurl easy handle: callers set their options on it, then perform() runs the transfer
 * and keeps the text of a failure.
 */
#include "core/senders/NkCurl.h"

#include "core/NkErrors.h"

#include <curl/curl.h>
#include <mutex>

using namespace Qt::StringLiterals;

NkCurl::NkCurl()
{
    static std::once_flag initialised;
    // Global set-up must run once before any handle exists, even with several threads.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_handle = curl_easy_init();
    if (!m_handle)
        throw NkError(u"libcurl could not start a transfer"_s);
    curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, m_buffer);
}

NkCurl::~NkCurl()
{
    curl_easy_cleanup(m_handle);
}

bool NkCurl::perform()
{
    // Cleared so no older text is reported; libcurl may fail without writing any.
    m_buffer[0] = 0;
    const CURLcode code = curl_easy_perform(m_handle);
    if (code == CURLE_OK)
        return true;
    m_error = m_buffer[0] ? QString::fromUtf8(m_buffer) : QString::fromUtf8(curl_easy_strerror(code));
    return false;
}
