/*
 * Builds the log-in box on a page and offers helpers for an alert, the focus and comparing texts.
 * The constructor creates the controls and their style rules and keeps plain pointers to them;
 * Yerlestir places the box afterwards. The alert and the focus are scripts added to the page.
 */
#include "web/OIIWGirisKutusu.h"

#include "web/NkIWEdit.h"
#include "web/NkIWRegion.h"
#include "web/NkWebPage.h"
#include "web/OIIWServisler.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

OIIWGirisKutusu::OIIWGirisKutusu(NkWebPage &page)
{
    IWRegion2 = page.Add<TNkIWRegion>(nullptr, u"IWRegion2"_s);
    IWRegion2->Border = false;
    // The selectors are the control names in upper case, so renaming a control means changing its
    // rule too.
    page.AddStyleRule(u"#IWREGION2{position:fixed;left:0;top:0;width:100%;height:100%;background-color:black;opacity:0.7;}"_s);
    IWRegion1 = page.Add<TNkIWRegion>(nullptr, u"IWRegion1"_s);
    IWRegion1->SetBounds(0, 0, 381, 281);
    IWRegion1->Shadow = true;
    IWRegion1->Gradient = true;
    page.AddStyleRule(u"#IWREGION1{border-radius:6px;padding:0 20px;background: rgba(54, 25, 25, .5);}"_s);
    // Unlike the label and the edits, the picture is not made inside IWRegion1, so Yerlestir has
    // to move it along with the box.
    IWImageFile2 = page.AddControl(NkWebControl::Kind::Picture, u"IWImageFile2"_s);
    IWImageFile2->SetText(u"../$/js/nklogo.png"_s);
    IWImageFile2->SetBounds(0, 0, 80, 80);
    IWLabel1 = page.AddControl(NkWebControl::Kind::Label, u"IWLabel1"_s, IWRegion1);
    IWLabel1->SetText(u"Giriş Yapınız"_s);
    IWLabel1->SetCss(u"h2"_s);
    IWLabel1->SetBounds(0, 20, 381, 40);
    page.AddStyleRule(u"#IWLABEL1{text-align:center;font-weight:bold;margin:0;}"_s);
    EDITUSER = page.Add<TNkIWEdit>(IWRegion1, u"EDITUSER"_s);
    EDITUSER->PlaceHolder = u"Kullanıcı Adı"_s;
    EDITUSER->SetBounds(40, 80, 301, 34);
    EDITPASS = page.Add<TNkIWEdit>(IWRegion1, u"EDITPASS"_s);
    EDITPASS->PlaceHolder = u"Şifre"_s;
    EDITPASS->PasswordPrompt = true;
    EDITPASS->SetBounds(40, 122, 301, 34);
    page.SetHiddenField(u"KOMUT"_s, u"GERI"_s);
    page.AddScript(u"$(\"#IWREGION1\").css(\"border\",\"1px solid #d4d4d4\");"_s);
}

void OIIWGirisKutusu::Yerlestir()
{
    // The picture is placed from the box's final position, so it comes last. If centring gives
    // left 400 and top 200, the box ends at top 160 and the picture at 395, 125.
    BolgeOrtala(*IWRegion1, true);
    IWRegion1->SetTop(IWRegion1->Top() - 40);
    IWImageFile2->SetLeft(IWRegion1->Left() - 5);
    IWImageFile2->SetTop(IWRegion1->Top() - 35);
}

void MesajKutusu(NkWebPage &page, const QString &text)
{
    page.AddScript(u"alert("_s + JSDizgi(text) + u");"_s);
}

void OdakVer(NkWebControl &control)
{
    control.Page().AddScript(u"$(\"#"_s + control.HTMLName() + u"\").focus();"_s);
}

bool SabitZamandaEsit(const QString &a, const QString &b)
{
    // Digests of equal length, every byte looked at.
    const QByteArray x = QCryptographicHash::hash(a.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray y = QCryptographicHash::hash(b.toUtf8(), QCryptographicHash::Sha256);
    // Differing bits are gathered without an early exit. A null and an empty text have the same
    // digest and count as equal.
    int difference = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= x[i] ^ y[i];
    return difference == 0;
}
