#pragma once
#include "web/NkWebPage.h"

#include <functional>

// The page the browser scenarios drive: a region shown as a modal dialog, a
// repeated information message, an edit whose asynchronous commands (list
// choices, the barcode scanner's return) the page shows, the viewport the
// first page measured, and a call that lets the session's time run out.
class BrowserScenarioPage : public NkWebPage
{
public:
    BrowserScenarioPage(NkWebSession &session, const QString &className, std::function<void()> runOutTime);
};
