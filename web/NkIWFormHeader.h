#pragma once
#include "web/NkWebControl.h"

#include <functional>

// The title bar of a page with a back button that also answers a long press.
class TNkIWFormHeader : public NkWebControl
{
public:
    TNkIWFormHeader(NkWebPage &page, const QString &name);

    QString Title;
    bool BackButtonVisible = false;
    // Without a handler the back button closes the page.
    std::function<void()> OnBackButtonClick;
    std::function<void()> OnBackButtonLongClick;

    void Submit(const QString &value);

    QString Render() const override;
    void RenderScripts() override;

protected:
    QString StyleExtra() const override;

private:
    QString m_submitted;
};
