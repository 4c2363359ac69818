/*
 * Builds a page whose controls each set off one behaviour for a browser to observe. Callbacks and
 * click handlers run on the server, and most leave their outcome in the label SONUC, where a
 * scenario can read it. The modal region is opened and closed by two buttons, of which the closing
 * one lies inside the region.
 */
#include "tests/web/BrowserScenarioPage.h"

#include "web/OIIWSayfalar.h"
#include "web/OIIWServisler.h"
#include "web/OIIWUserSession.h"

using namespace Qt::StringLiterals;

BrowserScenarioPage::BrowserScenarioPage(NkWebSession &session, const QString &className, std::function<void()> runOutTime)
    : NkWebPage(session, className)
{
    SayfaHazirla(*this);
    AddControl(NkWebControl::Kind::Label, u"CLASSNAME"_s)->SetText(className);
    NkWebControl *result = AddControl(NkWebControl::Kind::Label, u"SONUC"_s);

    // Writes the kind of device and the session's screen width, for example "mobil 390".
    RegisterCallback(u"Ekran"_s, [result](const QMap<QString, QString> &) {
        result->SetText(u"%1 %2"_s.arg(MobilMi() ? u"mobil"_s : u"masaüstü"_s).arg(TOIIWUserSession::Current()->EkranGenisligi));
    });
    RegisterCallback(u"ZamanAsimi"_s, [runOutTime](const QMap<QString, QString> &) { runOutTime(); });

    // Kept off-screen until shown as a dialog.
    NkWebControl *region = AddControl(NkWebControl::Kind::Region, u"BOLGE"_s);
    // With a width of 320 the right edge falls at -680, so no part of the region reaches the page.
    region->SetBounds(-1000, 60, 320, 110);
    region->SetVisible(false);
    NkWebControl *focus = AddControl(NkWebControl::Kind::Edit, u"ODAK"_s, region);
    focus->SetText(u"seçili metin"_s);
    // Closing from the server also changes what the region holds.
    NkWebControl *close = AddControl(NkWebControl::Kind::Button, u"BOLGEKAPAT"_s, region);
    close->SetText(u"Kapat"_s);
    close->OnClick = [region, focus](const QMap<QString, QString> &) {
        focus->SetText(u"kapandı"_s);
        ModalBolgeKapat(*region);
    };
    NkWebControl *open = AddControl(NkWebControl::Kind::Button, u"BOLGEAC"_s);
    open->SetText(u"Bölgeyi aç"_s);
    open->OnClick = [region, focus](const QMap<QString, QString> &) { ModalBolgeGoster(*region, u"Makine'nin Durumu"_s, focus, true); };

    // The same numbered message twice in one answer.
    NkWebControl *message = AddControl(NkWebControl::Kind::Button, u"MESAJ"_s);
    message->SetText(u"Mesaj"_s);
    message->OnClick = [](const QMap<QString, QString> &) {
        // Both messages are shown under the same number and with the same text, whose quotes and
        // angle bracket also have to survive the way to the browser.
        TOIIWUserSession::Current()->MesajNo = 7;
        MesajGoster(u"Kayıt \"bulunamadı\" <b>"_s);
        MesajGoster(u"Kayıt \"bulunamadı\" <b>"_s);
    };

    NkWebControl *edit = AddControl(NkWebControl::Kind::Edit, u"ALAN"_s);
    // What came with a command: asynchronous, or with the whole page posted.
    const auto shownParams = [](const QMap<QString, QString> &params) {
        // Parameters come out in the fixed order of this list, whatever else was sent:
        // clickindex=2 with acnt=buttonclick gives "acnt=buttonclick clickindex=2".
        QStringList shown;
        for (const QString &name : {u"acnt"_s, u"barcodescn"_s, u"checkeditems"_s, u"clickindex"_s})
            if (params.contains(name))
                shown << name + u'=' + params.value(name);
        return shown.join(u' ');
    };
    edit->OnAsyncCommand = [result, shownParams](const QMap<QString, QString> &params) { result->SetText(shownParams(params)); };
    // The leading word tells a posted page from the asynchronous command above, which writes the
    // same parameters without it.
    edit->OnClick = [result, shownParams](const QMap<QString, QString> &params) {
        result->SetText(u"gönderildi "_s + shownParams(params));
    };
}
