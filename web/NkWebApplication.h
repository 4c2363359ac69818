#pragma once
#include <exception>
#include <memory>

class NkWebPage;
class NkWebSession;
struct NkWebRequest;
struct NkWebResponse;

// What the application decides for the framework: its own plain requests,
// the answers' headers, a new session's set-up and first page, and what
// becomes of an error that escaped a handler.
class NkWebApplication
{
public:
    virtual ~NkWebApplication() = default;

    // On the server's thread, before routing; true when answered.
    virtual bool ExecuteRequest(const NkWebRequest &request, NkWebResponse &response) = 0;
    // On the server's thread, before ExecuteRequest: true for the page's
    // keep-alive, which keeps the session it carries from expiring.
    virtual bool KeepsSessionAlive(const NkWebRequest &request) const = 0;
    // On the server's thread, for every answer.
    virtual void AfterDispatch(const NkWebRequest &request, NkWebResponse &response) = 0;
    // On the session's thread, with the start request being served.
    virtual void NewSession(NkWebSession &session) = 0;
    virtual std::unique_ptr<NkWebPage> MainForm(NkWebSession &session) = 0;
    virtual void SessionEnded(NkWebSession &session) = 0;
    // An error out of a page's handler; the page stays as it was.
    virtual void HandlerFailed(NkWebSession &session, const std::exception &error) = 0;
};
