#pragma once
#include <QString>
#include <functional>
#include <memory>

class NkWebPage;
class NkWebSession;

// Pages by class name: each folder that has pages registers them, so that
// the page flow opens them by name.
using NkWebPageFactory = std::function<std::unique_ptr<NkWebPage>(NkWebSession &)>;
void nkWebSayfaKaydet(const QString &className, NkWebPageFactory factory);
bool nkWebSayfaKayitli(const QString &className);

// A page of the class, owned by the session; made the active page when `show`.
NkWebPage *SayfaOlustur(const QString &className, bool show);
// Releases the active page and shows a new one of the class.
NkWebPage *SayfaAc(const QString &className);
// What every page does when it is created: title, viewport lines.
void SayfaHazirla(NkWebPage &page);
QString UygulamaBasligi();

// The browser is a phone or tablet, or its window is narrower than 640 px
// (so before its size is known).
bool MobilMi();
bool AndroidMi();
