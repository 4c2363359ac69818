#pragma once
#include <functional>

class QWidget;

// The connected-users count and the active-users warning, which long database
// work asks for before it starts. The folder of the active-users form installs
// them when it registers its forms; until then nobody counts as connected.
struct NkAktifKullanicilar
{
    std::function<int()> BagliKullaniciSayisi;
    // The active-users list with its continue panel, modal; true on "Devam Et".
    std::function<bool(QWidget *parent)> DevamEdilsinMi;

    static NkAktifKullanicilar &Instance();
};
