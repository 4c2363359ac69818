/*
 * Shows a loading page, passes the browser's document size to the user session and opens
 * m_nextPage when the timer fires. The size travels through two hidden fields, which the script
 * added by OnRender fills on mobile devices.
 */
#include "web/OIInitFormU.h"

#include "web/OIIWSayfalar.h"
#include "web/OIIWUserSession.h"

using namespace Qt::StringLiterals;

TInitForm::TInitForm(NkWebSession &session, QString nextPage) : NkWebPage(session, u"TInitForm"_s), m_nextPage(std::move(nextPage))
{
    IWLabel1 = AddControl(NkWebControl::Kind::Label, u"IWLabel1"_s);
    IWLabel1->SetText(u"Yükleniyor..."_s);
    IWImage1 = AddControl(NkWebControl::Kind::Picture, u"IWImage1"_s);
    IWImage1->SetText(u"../$/js/nklogo.png"_s);
    IWTimer1 = AddControl(NkWebControl::Kind::Timer, u"IWTimer1"_s);
    IWTimer1->SetInterval(500);
    IWTimer1->OnClick = [this](const QMap<QString, QString> &) { IWTimer1Timer(); };
    SayfaHazirla(*this);
    // The value -1 stands for a size not measured; without the script it reaches the session
    // unchanged.
    SetHiddenField(u"VIEWPORTWIDTH"_s, u"-1"_s);
    SetHiddenField(u"VIEWPORTHEIGHT"_s, u"-1"_s);
}

void TInitForm::OnRender()
{
    if (MobilMi()) {
        AddScript(u"$(\"#HIDDEN_VIEWPORTWIDTH\").val($(document).innerWidth());"_s);
        AddScript(u"$(\"#HIDDEN_VIEWPORTHEIGHT\").val($(document).innerHeight());"_s);
    }
}

// The next page opens even without a user session; only the size is then dropped.
void TInitForm::IWTimer1Timer()
{
    if (TOIIWUserSession *session = TOIIWUserSession::Current()) {
        session->EkranGenisligi = HiddenField(u"VIEWPORTWIDTH"_s).toInt();
        session->EkranYuksekligi = HiddenField(u"VIEWPORTHEIGHT"_s).toInt();
    }
    SayfaAc(m_nextPage);
}
