#pragma once
#include "web/NkIWEdit.h"
#include "web/NkIWRegion.h"

#include <QString>

class NkWebPage;

// The box both log-in pages show: a dark page, the box with the logo, the
// heading and the user name and password edits.
struct OIIWGirisKutusu
{
    explicit OIIWGirisKutusu(NkWebPage &page);

    TNkIWRegion *IWRegion2;
    TNkIWRegion *IWRegion1;
    NkWebControl *IWImageFile2;
    NkWebControl *IWLabel1;
    TNkIWEdit *EDITUSER;
    TNkIWEdit *EDITPASS;

    // The box centred, a little above the middle, the logo at its corner.
    void Yerlestir();
};

// The framework's own message: an alert in the browser, the text as text.
void MesajKutusu(NkWebPage &page, const QString &text);
// Puts the cursor into the control when the page or the answer arrives.
void OdakVer(NkWebControl &control);
// Two texts compared in a time that does not depend on where they differ.
bool SabitZamandaEsit(const QString &a, const QString &b);
