#pragma once
#include "web/NkWebPage.h"
#include "web/OIIWGirisKutusu.h"

class TNkIWEdit;

// The shop-floor log-in: the user is confirmed against PERSONEL, chooses a
// company, working year and branch, and enters the work-centre page.
class TOIIW_LoginF : public NkWebPage
{
public:
    explicit TOIIW_LoginF(NkWebSession &session);

    OIIWGirisKutusu Kutu;
    NkWebControl *BUTTONGONDER;
    NkWebControl *USERCHANGE;
    TNkIWEdit *COMBOSIRKET;
    TNkIWEdit *COMBOSUBE;
    TNkIWEdit *COMBOYIL;
    NkWebControl *SIRKETGONDER;
    NkWebControl *CheckBoxHatirla;

    // The page the log-in leads to.
    static inline const QString IsMerkezleriSayfasi = QStringLiteral("TOIIW_IsMerkezleriF");

protected:
    void OnRender() override;

private:
    void EDITPASSSubmit();
    void BUTTONGONDERClick();
    void HatirlananGiris();
    void USERCHANGEClick();
    void COMBOSIRKETAsyncSelectItem();
    void SIRKETGONDERClick();
    void SirketleriDoldur(const QString &userKey);
    void SecimRenkleri();
    // After a confirmed user: the settings file, the choices, the buttons; a user
    // of PERSONEL (`personelRow`, open on AktifPersonel_Q) also gets the
    // companies and the last choices.
    void Onaylandi(bool personelRow);
    bool girisYap();
    void sec(TNkIWEdit &edit, const QString &item);
    void sirketeBaglan();
};
