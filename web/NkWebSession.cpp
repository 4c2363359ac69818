/*
 * Keeps one session's pages and data object and marks which session a thread is serving. A Serving
 * object spans one request: it publishes session, request and answer, and its end withdraws them
 * and destroys the pages parked by ReleasePage.
 */
#include "web/NkWebSession.h"

#include "web/NkWebPage.h"

#include <QRandomGenerator>

namespace {
thread_local NkWebSession *currentSession = nullptr;
}

QByteArray nkWebRandomId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

NkWebSession::NkWebSession(QByteArray id, QObject *worker, QStringList linkedContent)
    : m_id(std::move(id)), m_token(nkWebRandomId()), m_worker(worker), m_linkedContent(std::move(linkedContent))
{
}

NkWebSession::~NkWebSession()
{
    Clear();
}

void NkWebSession::Clear()
{
    // m_active owns nothing, so it is nulled before the page it points to is destroyed.
    m_active = nullptr;
    m_released.clear();
    m_pages.clear();
    m_data.reset();
}

NkWebSession *NkWebSession::Current()
{
    return currentSession;
}

void NkWebSession::SetData(std::unique_ptr<NkWebSessionData> data)
{
    m_data = std::move(data);
}

NkWebPage *NkWebSession::AddPage(std::unique_ptr<NkWebPage> page)
{
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

void NkWebSession::ReleasePage(NkWebPage *page)
{
    if (m_active == page)
        m_active = nullptr;
    const auto held = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto &p) { return p.get() == page; });
    if (held == m_pages.end())
        return;
    // Ownership moves out before the erase, which would otherwise destroy the page at once.
    m_released.push_back(std::move(*held));
    m_pages.erase(held);
}

NkWebSession::Serving::Serving(NkWebSession &session, const NkWebRequest &request, NkWebResponse &response)
    : m_session(session)
{
    m_session.m_request = &request;
    m_session.m_response = &response;
    currentSession = &session;
}

NkWebSession::Serving::~Serving()
{
    // Released pages are destroyed with Current() already null but the request and answer still
    // set. Servings do not nest: an inner one's end would leave the thread without a session.
    currentSession = nullptr;
    m_session.m_released.clear();
    m_session.m_request = nullptr;
    m_session.m_response = nullptr;
}
