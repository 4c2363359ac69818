/*
 * Puts edits of several kinds, a dialog box and a page header on one page and registers that page
 * under the log-in page's name. Event handlers pass a short text to one method, which appends it
 * to a label, so the label holds the events in the order they reached the server. A browser test
 * can then act on a control and read the label.
 */
#include "tests/web/ControlsTestPage.h"

#include "web/NkIWButton.h"
#include "web/NkWebPage.h"
#include "web/NkIWCurrencyEdit.h"
#include "web/NkIWDateEdit.h"
#include "web/NkIWDialogBox.h"
#include "web/NkIWEdit.h"
#include "web/NkIWFormHeader.h"
#include "web/NkIWRegion.h"
#include "web/NkIWTimeEdit.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWServerController.h"

using namespace Qt::StringLiterals;

namespace {

class KontrolDenemeSayfasi : public NkWebPage
{
public:
    explicit KontrolDenemeSayfasi(NkWebSession &session) : NkWebPage(session, u"KontrolDenemeSayfasi"_s)
    {
        auto *header = Add<TNkIWFormHeader>(nullptr, u"Baslik"_s);
        header->Title = u"Denetimler"_s;
        header->BackButtonVisible = true;
        header->SetBounds(0, 0, 700, 40);
        header->OnBackButtonClick = [this] { olay(u"geri"_s); };
        header->OnBackButtonLongClick = [this] { olay(u"uzun"_s); };
        // The header's handlers above use this label only when they run, so it may be created
        // after them.
        m_olaylar = AddControl(NkWebControl::Kind::Label, u"OLAYLAR"_s);
        m_olaylar->SetBounds(20, 50, 660, 24);
        auto *region = Add<TNkIWRegion>(nullptr, u"Bolge"_s);
        region->SetBounds(10, 80, 680, 420);
        region->Gradient = true;
        region->Shadow = true;

        auto *liste = edit<TNkIWEdit>(region, u"LISTE"_s, 10);
        // The ampersand and the Turkish letters have to come through both the page's markup and
        // its scripts unchanged.
        liste->ComboItems = {u"Ölçü & Çap"_s, u"İkinci"_s, u"Üçüncü"_s};
        auto *sirket = edit<TNkIWEdit>(region, u"SIRKET"_s, 50);
        sirket->PlaceHolder = u"Şirket"_s;
        sirket->UseValues = true;
        sirket->ComboItems = {u"[001] - ABC"_s, u"[002] - DEF"_s};
        // The index is read when the event comes, so the text shows the choice the server holds at
        // that moment.
        sirket->OnAsyncSelectItem = [this, sirket] { olay(u"şirket %1"_s.arg(sirket->ItemIndex())); };
        auto *coklu = edit<TNkIWEdit>(region, u"COKLU"_s, 90);
        coklu->MultiSelect = true;
        coklu->UseValues = true;
        coklu->ComboItems = {u"A"_s, u"B"_s, u"C"_s};
        coklu->OnAsyncSelectItem = [this, coklu] { olay(u"seçili %1"_s.arg(coklu->CheckedItems())); };
        // The hook is set but changes nothing, so the list keeps the items given above.
        coklu->OnAsyncGetItems = [] {};
        auto *tarih = edit<TNkIWDateEdit>(region, u"TARIH"_s, 130);
        // Overrides the helper's default, which turns the button on for each edit it makes.
        tarih->ShowButton = false;
        auto *saat = edit<TNkIWTimeEdit>(region, u"SAAT"_s, 170);
        saat->ShowButton = false;
        auto *tutar = edit<TNkIWCurrencyEdit>(region, u"TUTAR"_s, 210);
        tutar->ShowButton = false;
        tutar->MaxValue = 1000;

        auto *soru = Add<TNkIWDialogBox>(nullptr, u"Soru"_s);
        // An answer can be reported twice, here as "olay" and by the callback given to Goster as
        // "geri çağrı"; the different words show which way it came.
        soru->OnAsyncConfirmed = [this](TNkIWDialogBox &, int result) { olay(u"olay %1"_s.arg(result)); };
        auto *sor = Add<TNkIWButton>(region, u"SOR"_s);
        sor->SetText(u"Sor"_s);
        // The last edit ends at 210 + 34 = 244, so the row of buttons at 260 clears it. The three
        // buttons take 10 to 130, 140 to 260 and 270 to 390.
        sor->SetBounds(10, 260, 120, 60);
        sor->SetIconFile(u"?../$/js/edit.png"_s);
        sor->OnClick = [this, soru](const QMap<QString, QString> &) {
            soru->Goster(u"Silinsin mi?"_s, true, 2, [this](int result) { olay(u"geri çağrı %1"_s.arg(result)); });
        };
        // What the server holds of the date and time edits.
        auto *oku = Add<TNkIWButton>(region, u"OKU"_s);
        oku->SetText(u"Oku"_s);
        oku->SetBounds(270, 260, 120, 60);
        oku->OnClick = [this, tarih, saat](const QMap<QString, QString> &) {
            olay(u"tarih %1, saat %2"_s.arg(tarih->Text(), saat->Text()));
        };
        auto *kapanir = Add<TNkIWButton>(region, u"KAPANIR"_s);
        kapanir->SetText(u"Kapanır"_s);
        kapanir->SetBounds(140, 260, 120, 60);
        kapanir->OnClick = [this, soru](const QMap<QString, QString> &) {
            // Differs from the question above in its third argument and in the extra true at the
            // end; the answer is logged in the same words.
            soru->Goster(u"Kapatılabilir"_s, true, 1, [this](int result) { olay(u"geri çağrı %1"_s.arg(result)); }, true);
        };
    }

private:
    // Edits are placed 40 apart and are 34 high, which leaves a gap of 6. T has to offer
    // ShowButton, which is why this is a template and not a function over the base control.
    template <class T> T *edit(NkWebControl *parent, const QString &name, int top)
    {
        T *made = Add<T>(parent, name);
        made->ShowButton = true;
        made->SetBounds(10, top, 300, 34);
        return made;
    }
    // Adds to the end, separated by a comma: "geri" followed by "olay 1" reads "geri, olay 1".
    // Nothing clears the label, so a test sees the events of all its earlier steps too.
    void olay(const QString &text)
    {
        m_olaylar->SetText(m_olaylar->Text().isEmpty() ? text : m_olaylar->Text() + u", "_s + text);
    }

    NkWebControl *m_olaylar;
};

} // namespace

void nkKontrolDenemeSayfasiKaydet()
{
    // The factory makes a new page for the session it is given, so sessions do not share a label.
    nkWebSayfaKaydet(TOIIWServerController::LoginPage, [](NkWebSession &session) { return std::make_unique<KontrolDenemeSayfasi>(session); });
}
