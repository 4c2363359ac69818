#pragma once
#include "web/NkWebPage.h"

// The first page of every session: it measures the browser's window and,
// half a second later, opens the page that follows it.
class TInitForm : public NkWebPage
{
public:
    TInitForm(NkWebSession &session, QString nextPage);

    QString SonrakiSayfa() const { return m_nextPage; }

    NkWebControl *IWLabel1;
    NkWebControl *IWImage1;
    NkWebControl *IWTimer1;

protected:
    void OnRender() override;

private:
    void IWTimer1Timer();

    QString m_nextPage;
};
