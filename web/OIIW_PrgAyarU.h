/*
 * Declares a settings form with two tabs, whose constructor builds and fills the controls and
 * whose buttons store the edited values.
 */
#pragma once
#include "web/NkWebPage.h"

class TNkIWEdit;
class TNkIWFormHeader;
class TNkIWRegion;

// The web settings administrator's page: the general settings and the
// administrator's own user name and password, kept in ayar.ini.
class TOIIW_PrgAyarF : public NkWebPage
{
public:
    explicit TOIIW_PrgAyarF(NkWebSession &session);

    TNkIWFormHeader *NkIWFormHeader1;
    NkWebControl *IWTabControl1;
    // SekmeGoster keeps one of these two regions visible and hides the other.
    TNkIWRegion *IWTabPage1;
    TNkIWRegion *IWTabPage2;
    NkWebControl *CheckKLAVYE;
    NkWebControl *IWLabelLKayitSayisi;
    TNkIWEdit *IWEditLKayitSayisi;
    NkWebControl *IWLabelKullaniciAdi;
    TNkIWEdit *EditKullaniciAdi;
    NkWebControl *IWLabelSifre;
    TNkIWEdit *EditSifre;
    NkWebControl *IWLabelSifre2;
    TNkIWEdit *EditSifre2;
    // Stores the user name and password only; ButtonKaydet stores the general settings.
    NkWebControl *ButtonUygula;
    TNkIWRegion *NkIWRegion1;
    NkWebControl *ButtonKaydet;
    NkWebControl *ButtonIptal;

private:
    // Also serves as the cancel action, so it must stay callable repeatedly.
    void AyarlariYukle();
    void AyarlariKaydet();
    void ButtonUygulaClick();
    void SekmeGoster(int index);
    NkWebControl *etiket(const QString &name, const QString &caption, NkWebControl *parent, int top);
};
