/*
 * Provides the single shared set of hooks, created on first use.
 */
#include "formkit/NkAktifKullanicilar.h"

NkAktifKullanicilar &NkAktifKullanicilar::Instance()
{
    static NkAktifKullanicilar links;
    return links;
}
