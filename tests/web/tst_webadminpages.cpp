/*
 * Drives the administrator's log-in and settings page through HTTP requests to a test server and
 * checks both the answers and the ayar.ini left on disk. AdminSite joins the server with one
 * browser whose cookie and token go out with its calls, so the usual order is LogIn, SettingsPage
 * and then a button's callback. Each data row starts a site of its own with its own ayar.ini text.
 * Saved values are checked in the file and, where it matters, in the copy the controller holds in
 * memory.
 */
#include "core/text/NkTextEncodings.h"
#include "tests/support/TestMain.h"
#include "tests/web/WebTestServer.h"
#include "web/OIIWSayfaKayitlari.h"

#include <QFile>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString DefaultName = u"admin"_s;
const QString DefaultPassword = u"sifre"_s;

// Form values are percent-encoded as UTF-8, so that a space, a line break or a Turkish letter
// arrives as part of the value instead of breaking up the parameters.
QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// The web server with the real pages and the installation's default administrator.
struct AdminSite
{
    // The text becomes the server's ayar.ini; an empty one stands for an installation without
    // stored settings.
    explicit AdminSite(const QByteArray &ayarIni = {}) : web(ayarIni)
    {
        nkOIIWSayfalariKaydet();
        // The controller is given the MD5 text of the password, the same form in which ADMINSIFRE
        // is stored.
        web.Controller().SetVarsayilanYonetici(DefaultName, NkText::Md5Metni(DefaultPassword));
    }

    // The administrator's log-in with these credentials; the answer.
    HttpReply LogIn(const QString &name, const QString &password)
    {
        // This address opens the administrator's log-in page, which has to be open before its
        // button can be called.
        web.Open(browser, "?value=yonet");
        const HttpReply reply = web.Call(browser, "SIRKETGONDER.DoOnAsyncClick", "&EDITUSER=" + encoded(name) + "&EDITPASS=" + encoded(password));
        // The browser has to take in each answer, because later requests are sent with what it
        // holds.
        browser.Take(reply);
        return reply;
    }
    // The settings page, after a successful log-in.
    QByteArray SettingsPage()
    {
        // After a refused log-in the same address shows the log-in page again, which logIn relies
        // on for its refused rows.
        const HttpReply page = web.Get("/$/page", browser.CookieHeader());
        browser.Take(page);
        return page.body;
    }
    // Reads the file on disk, not the controller's copy. A file that cannot be opened gives an
    // empty text.
    QString AyarIni() const
    {
        QFile file(web.Folder() + u"ayar.ini"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    WebTestServer web;
    WebTestBrowser browser;
};

const QByteArray Refused = "Yönetici kullanıcı adı veya şifresi hatalı.";
const QByteArray Warning = "Varsayılan yönetici bilgileri kullanılıyor. Lütfen Güvenlik Ayarları bölümünden değiştiriniz.";

} // namespace

// The settings administrator's log-in and the settings page over loopback:
// credentials from ayar.ini or the installation's defaults, ayar.ini saved,
// the password kept as its MD5 text, calls without the token refused.
class tst_webadminpages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logIn_data()
    {
        QTest::addColumn<QByteArray>("ayarIni");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("admitted");
        QTest::addColumn<bool>("warned");
        // Stored credentials: the name as plain text and the password as its MD5 text.
        const QByteArray own = "ADMINKULLANICIADI=yonetici\r\nADMINSIFRE=" + NkText::Md5Metni(u"Gizli-1"_s).toLatin1() + "\r\n";
        QTest::newRow("defaults") << QByteArray() << DefaultName << DefaultPassword << true << true;
        // The trailing space counts: the password is not trimmed before it is compared.
        QTest::newRow("defaults, wrong password") << QByteArray() << DefaultName << u"sifre "_s << false << false;
        // The name is compared with regard to case.
        QTest::newRow("defaults, name in capitals") << QByteArray() << u"Admin"_s << DefaultPassword << false << false;
        QTest::newRow("own") << own << u"yonetici"_s << u"Gizli-1"_s << true << false;
        // Once ayar.ini has its own credentials, the installation's defaults no longer open the
        // page.
        QTest::newRow("own, defaults no longer") << own << DefaultName << DefaultPassword << false << false;
        // An empty stored name falls back to the default name, while the stored password stays in
        // force. The warning is not shown, as the password is not the default one.
        QTest::newRow("empty name reads as the default")
            << QByteArray("ADMINKULLANICIADI=\r\nADMINSIFRE=" + NkText::Md5Metni(u"Gizli-1"_s).toLatin1() + "\r\n") << DefaultName
            << u"Gizli-1"_s << true << false;
        QTest::newRow("empty password") << QByteArray() << DefaultName << QString() << false << false;
    }
    void logIn()
    {
        QFETCH(QByteArray, ayarIni);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, admitted);
        QFETCH(bool, warned);
        AdminSite site(ayarIni);
        const QByteArray before = site.browser.cookie;
        const HttpReply reply = site.LogIn(name, password);
        // A refused log-in also answers 200; the refusal is in the body.
        QCOMPARE(reply.status, 200);
        if (!admitted) {
            // The script travels inside a JSON text, so the quotes of the alert arrive with a
            // backslash in front of them.
            QVERIFY2(reply.body.contains("alert(\\\"" + Refused + "\\\");"), reply.body.constData());
            // Asking for the page directly after a refusal must not get round the log-in: its
            // button is still there and the panel is not.
            const QByteArray page = site.SettingsPage();
            QVERIFY(page.contains("id=\"SIRKETGONDER\""));
            QVERIFY(!page.contains("Yönetim Paneli"));
            return;
        }
        // An accepted log-in sends the browser on with a location and shows no page content yet.
        QCOMPARE(reply.body, QByteArray(R"({"location":"/$/page"})"));
        QVERIFY(site.browser.cookie != before);
        const QByteArray page = site.SettingsPage();
        QVERIFY(page.contains("Yönetim Paneli"));
        QCOMPARE(page.contains(Warning), warned);
    }

    void settingsShown_data()
    {
        QTest::addColumn<QByteArray>("ayarIni");
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("no file") << QByteArray() << QByteArray("30") << false;
        QTest::newRow("empty count shows 30") << QByteArray("LISTEKSAYISI=\r\nKLAVYEGOSTER=True\r\n") << QByteArray("30") << true;
        // Just "True" in this spelling ticks the box; "true" leaves it empty.
        QTest::newRow("stored") << QByteArray("LISTEKSAYISI=45\r\nKLAVYEGOSTER=true\r\n") << QByteArray("45") << false;
    }
    void settingsShown()
    {
        QFETCH(QByteArray, ayarIni);
        QFETCH(QByteArray, count);
        QFETCH(bool, keyboard);
        AdminSite site(ayarIni);
        site.LogIn(DefaultName, DefaultPassword);
        const QByteArray page = site.SettingsPage();
        QVERIFY(page.contains("name=\"IWEDITLKAYITSAYISI\" value=\"" + count + "\""));
        QCOMPARE(page.contains("id=\"CHECKKLAVYE_CHECK\" name=\"CHECKKLAVYE\" value=\"on\" checked"), keyboard);
    }

    void saveAndCancel()
    {
        // ZAMANASIMI is not on the form used here, so it must come through the save unchanged.
        AdminSite site("ZAMANASIMI=45\r\nLISTEKSAYISI=30\r\n");
        site.LogIn(DefaultName, DefaultPassword);
        site.SettingsPage();
        // A value cannot add a line of its own.
        site.web.Call(site.browser, "BUTTONKAYDET.DoOnAsyncClick",
                      "&NKWEB_POSTED=1&CHECKKLAVYE=on&IWEDITLKAYITSAYISI=" + encoded(u"50\r\nZAMANASIMI=1"_s));
        const QString saved = site.AyarIni();
        // The line break is dropped and the rest stays on one line: "50", then "ZAMANASIMI=1",
        // stored as the text of LISTEKSAYISI. The real ZAMANASIMI line is checked below and still
        // says 45.
        QVERIFY2(saved.contains(u"LISTEKSAYISI=50ZAMANASIMI=1\r\n"_s), qPrintable(saved));
        QVERIFY(saved.contains(u"KLAVYEGOSTER=True\r\n"_s));
        QVERIFY(saved.contains(u"ZAMANASIMI=45\r\n"_s));
        // Saving here also refreshes the controller's copy, unlike the Uygula button tested in
        // apply.
        QCOMPARE(site.web.Controller().AyarOku(u"KLAVYEGOSTER"_s, {}), u"True"_s);
        // Cancel shows what is stored again.
        const HttpReply cancelled = site.web.Call(site.browser, "BUTTONIPTAL.DoOnAsyncClick", "&NKWEB_POSTED=1&IWEDITLKAYITSAYISI=77");
        // The 77 sent with the cancel is thrown away and the field shows the stored text.
        QVERIFY2(cancelled.body.contains("value=\\\"50ZAMANASIMI=1\\\""), cancelled.body.mid(cancelled.body.indexOf("IWEDITLKAYIT")).constData());
    }

    void apply_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QByteArray>("message");
        // The closing quote is part of the expected text. Without it, the message about "Şifre
        // Tekrar" would match this row too.
        QTest::newRow("no password") << QString() << u"x"_s << QByteArray("Eksik/Geçersiz bilgi girişi : Şifre\\\"");
        QTest::newRow("no repetition") << u"x"_s << QString() << QByteArray("Eksik/Geçersiz bilgi girişi : Şifre Tekrar\\\"");
        QTest::newRow("different") << u"yeni-1"_s << u"yeni-2"_s << QByteArray("İki şifre aynı olmalıdır");
        // Spaces and a letter outside ASCII show that the password reaches the MD5 unchanged by
        // the transfer.
        QTest::newRow("applied") << u"Yeni şifre 1"_s << u"Yeni şifre 1"_s << QByteArray("Admin bilgileri güncellendi.");
    }
    void apply()
    {
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QByteArray, message);
        AdminSite site("ZAMANASIMI=45\r\n");
        site.LogIn(DefaultName, DefaultPassword);
        site.SettingsPage();
        const HttpReply reply = site.web.Call(site.browser, "BUTTONUYGULA.DoOnAsyncClick",
                                              "&EDITKULLANICIADI=yonetici&EDITSIFRE=" + encoded(password) + "&EDITSIFRE2=" + encoded(again));
        QVERIFY2(reply.body.contains(message), reply.body.constData());
        const QString saved = site.AyarIni();
        if (message != "Admin bilgileri güncellendi.") {
            // The whole file is compared, so a refused change may not write even the new name.
            QCOMPARE(saved, u"ZAMANASIMI=45\r\n"_s);
            return;
        }
        QVERIFY(saved.contains(u"ADMINKULLANICIADI=yonetici\r\n"_s));
        QVERIFY(saved.contains(u"ADMINSIFRE="_s + NkText::Md5Metni(password) + u"\r\n"_s));
        // The password itself must not appear in the file in clear text.
        QVERIFY(!saved.contains(password));
        // The controller's copy is not read again here; the next session reads the file.
        QCOMPARE(site.web.Controller().AyarOku(u"ADMINSIFRE"_s, u"-"_s), u"-"_s);
        // A new browser brings no cookie, so this log-in depends on the saved credentials and not
        // on the session above.
        WebTestBrowser next;
        site.web.Open(next, "?value=yonet");
        const HttpReply again2 = site.web.Call(next, "SIRKETGONDER.DoOnAsyncClick", "&EDITUSER=yonetici&EDITPASS=" + encoded(password));
        QCOMPARE(again2.body, QByteArray(R"({"location":"/$/page"})"));
    }

    void withoutTheTokenNothingChanges_data()
    {
        QTest::addColumn<QByteArray>("callback");
        QTest::addColumn<QByteArray>("params");
        // Apart from the token the request is complete, with two equal passwords, so a 403 cannot
        // come from the checks on the form.
        QTest::newRow("Uygula") << QByteArray("BUTTONUYGULA.DoOnAsyncClick") << QByteArray("&EDITKULLANICIADI=x&EDITSIFRE=y&EDITSIFRE2=y");
        QTest::newRow("Ayarları Kaydet") << QByteArray("BUTTONKAYDET.DoOnAsyncClick") << QByteArray("&IWEDITLKAYITSAYISI=99");
    }
    void withoutTheTokenNothingChanges()
    {
        QFETCH(QByteArray, callback);
        QFETCH(QByteArray, params);
        AdminSite site("ZAMANASIMI=45\r\n");
        site.LogIn(DefaultName, DefaultPassword);
        site.SettingsPage();
        // A copy keeps the cookie of the logged-in session; the token is the one thing that
        // differs.
        WebTestBrowser forged = site.browser;
        forged.token.clear();
        QCOMPARE(site.web.Call(forged, callback, params).status, 403);
        // A token that is present but wrong must be refused in the same way as an empty one.
        forged.token = "0123456789ABCDEF0123456789ABCDEF";
        QCOMPARE(site.web.Call(forged, callback, params).status, 403);
        QCOMPARE(site.AyarIni(), u"ZAMANASIMI=45\r\n"_s);
    }
};

MERKAN_TEST_MAIN(tst_webadminpages)
#include "tst_webadminpages.moc"
