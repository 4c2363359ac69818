#pragma once
#include "web/NkWebRequest.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class NkWebPage;

// What the application attaches to a session (its data object).
class NkWebSessionData
{
public:
    virtual ~NkWebSessionData() = default;
};

// One browser's session. Its id travels in an HttpOnly, SameSite=Strict
// cookie; its token must come with every call, so that another site's page
// cannot act in it. The session is bound for life to one worker thread,
// which serves its requests one at a time, in order; its pages and data
// object live there.
class NkWebSession
{
public:
    NkWebSession(QByteArray id, QObject *worker, QStringList linkedContent);
    ~NkWebSession();
    NkWebSession(const NkWebSession &) = delete;
    NkWebSession &operator=(const NkWebSession &) = delete;

    // The session whose request the calling thread is serving; null elsewhere.
    static NkWebSession *Current();

    QByteArray Id() const { return m_id; }
    QByteArray Token() const { return m_token; }
    QObject *Worker() const { return m_worker; }
    QStringList LinkedContent() const { return m_linkedContent; }

    // Minutes without a request after which the session ends.
    int TimeoutMinutes() const { return m_timeoutMinutes; }
    void SetTimeoutMinutes(int minutes) { m_timeoutMinutes = minutes; }
    qint64 LastAccessMs() const { return m_lastAccessMs; }
    void Touch(qint64 nowMs) { m_lastAccessMs = nowMs; }
    bool Expired(qint64 nowMs) const { return nowMs - m_lastAccessMs > qint64(m_timeoutMinutes) * 60'000; }

    // A new id for the session, its old one dead: asked when a log-in is
    // confirmed, carried out when the request in hand is answered.
    void RenewId() { m_renewId = true; }
    bool TakeRenewId() { return m_renewId.exchange(false); }
    void SetId(QByteArray id) { m_id = std::move(id); }

    NkWebSessionData *Data() const { return m_data.get(); }
    void SetData(std::unique_ptr<NkWebSessionData> data);

    // Pages, owned by the session; the active one answers the browser.
    NkWebPage *ActivePage() const { return m_active; }
    NkWebPage *AddPage(std::unique_ptr<NkWebPage> page);
    void SetActivePage(NkWebPage *page) { m_active = page; }
    // Frees a page once the request in hand is answered (a page may release
    // itself from its own handler); the active page freed leaves none active.
    void ReleasePage(NkWebPage *page);
    // The page added last of those the session still holds; null when none.
    NkWebPage *LastPage() const { return m_pages.empty() ? nullptr : m_pages.back().get(); }

    // Frees the pages and the data object, on the session's thread when it ends.
    void Clear();

    // The request being served and its answer (cookies are read and set there).
    const NkWebRequest *Request() const { return m_request; }
    NkWebResponse *Response() const { return m_response; }

    // Serves one request on the session's thread.
    class Serving
    {
    public:
        Serving(NkWebSession &session, const NkWebRequest &request, NkWebResponse &response);
        ~Serving();
        Serving(const Serving &) = delete;
        Serving &operator=(const Serving &) = delete;

    private:
        NkWebSession &m_session;
    };

private:
    QByteArray m_id;
    QByteArray m_token;
    QObject *m_worker;
    QStringList m_linkedContent;
    std::atomic<int> m_timeoutMinutes{1};
    std::atomic<qint64> m_lastAccessMs{0};
    std::atomic<bool> m_renewId{false};
    // Pages go before the data object they may use.
    std::unique_ptr<NkWebSessionData> m_data;
    std::vector<std::unique_ptr<NkWebPage>> m_pages;
    std::vector<std::unique_ptr<NkWebPage>> m_released;
    NkWebPage *m_active = nullptr;
    const NkWebRequest *m_request = nullptr;
    NkWebResponse *m_response = nullptr;
};

// 128 random bits as 32 hexadecimal digits, from the system's generator.
QByteArray nkWebRandomId();
