#include "tests/support/OwnerOnly.h"
#include "tests/support/TestMain.h"
#include "tests/web/WebTestServer.h"

#include "core/text/NkTextEncodings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray KeyCookie = "webconnect_userkey";

QString keyFile(WebTestServer &web, const QByteArray &key)
{
    // The file is named by the SHA-256 of the cookie in hex, so the cookie's own text does not
    // appear in the path and the folder listing does not reveal a usable key.
    return web.Folder() + u"UserFiles/UserKeys/"_s + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex());
}

HttpReply remember(WebTestServer &web, WebTestBrowser &browser, const QByteArray &user, const QByteArray &password)
{
    // Take stores the reply's cookies in the browser; without it the next call would come without
    // the key and look like a new browser.
    const HttpReply reply = web.Call(browser, "Hatirla", "&ad=" + user + "&sifre=" + password);
    browser.Take(reply);
    return reply;
}

} // namespace

// The remembered log-in over loopback: the key cookie, its key file, and
// cookies that try to name another file.
class tst_webrememberedlogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newKeyThenTheSameKey()
    {
        WebTestServer web;
        WebTestBrowser browser;
        web.Open(browser);

        const HttpReply first = remember(web, browser, "ali", "gizli");
        QCOMPARE(shownCompany(first), QByteArray("hatırlama"));
        const QByteArray setCookie = headerOf(first, "Set-Cookie");
        QVERIFY(setCookie.contains("HttpOnly"));
        QVERIFY(setCookie.contains("SameSite=Lax"));
        const QByteArray key = browser.otherCookies.value(KeyCookie);
        QVERIFY(QRegularExpression(u"^[0-9A-F]{32}$"_s).match(QString::fromLatin1(key)).hasMatch());
        // The 8 skips the length of "Expires="; the split then ends the value at the next
        // attribute.
        const QByteArray expiresText = setCookie.mid(setCookie.indexOf("Expires=") + 8).split(';').value(0);
        QDateTime expires = QLocale::c().toDateTime(QString::fromLatin1(expiresText), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s);
        // GMT is matched as quoted literal text, so the parsed time has no zone from it. Setting
        // UTC keeps the clock reading and makes the comparison with the current UTC time correct.
        expires.setTimeZone(QTimeZone::utc());
        QVERIFY2(expires.isValid(), expiresText);
        // daysTo compares calendar dates and ignores the time of day, so the seconds spent on the
        // call do not count.
        QCOMPARE(QDateTime::currentDateTimeUtc().daysTo(expires), 30);

        const QString path = keyFile(web, key);
        QVERIFY(QFile::exists(path));
        QVERIFY(isOwnerOnly(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.contains("USERNAME=ali\n"));
        QVERIFY(content.contains("PASSWORD="));
        QVERIFY(!content.contains("gizli"));
        // The stored password must be neither the plain text nor its bare MD5 digest.
        QVERIFY(!content.contains(NkText::Md5Metni(u"gizli"_s).toLatin1()));
        QCOMPARE(QDir(web.Folder() + u"UserFiles/UserKeys/"_s).entryList(QDir::Files).size(), 1);

        // The same browser again: its file is rewritten, no new key.
        const HttpReply again = remember(web, browser, "veli", "yeni");
        QCOMPARE(shownCompany(again), QByteArray("hatırla"));
        // No cookie is set when the key is reused, so the browser keeps the one it has and the
        // folder still holds a single file.
        QVERIFY(headerOf(again, "Set-Cookie").isEmpty());
        QCOMPARE(browser.otherCookies.value(KeyCookie), key);
        QCOMPARE(QDir(web.Folder() + u"UserFiles/UserKeys/"_s).entryList(QDir::Files).size(), 1);

        // The caller passes the MD5 of the password it holds now. The file was last written with
        // the second password, so that digest matches and the first password's digest does not.
        QCOMPARE(shownCompany(web.Call(browser, "HatirlananOku", "&saklanan=" + NkText::Md5Metni(u"yeni"_s).toLatin1())), QByteArray("veli uyar"));
        // A password changed since ends it.
        QCOMPARE(shownCompany(web.Call(browser, "HatirlananOku", "&saklanan=" + NkText::Md5Metni(u"gizli"_s).toLatin1())), QByteArray("veli uymaz"));
    }

    void forgetting()
    {
        WebTestServer web;
        WebTestBrowser browser;
        web.Open(browser);
        remember(web, browser, "ali", "gizli");
        const QString path = keyFile(web, browser.otherCookies.value(KeyCookie));
        QVERIFY(QFile::exists(path));

        // Forgetting removes the key file and also overwrites the cookie with "-", so the
        // following read finds nothing to look up.
        browser.Take(web.Call(browser, "Unut"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(browser.otherCookies.value(KeyCookie), QByteArray("-"));
        QCOMPARE(shownCompany(web.Call(browser, "HatirlananOku")), QByteArray("yok"));

        // No cookie at all still answers "-".
        WebTestBrowser fresh;
        web.Open(fresh);
        fresh.Take(web.Call(fresh, "Unut"));
        QCOMPARE(fresh.otherCookies.value(KeyCookie), QByteArray("-"));
    }

    void theDatabaseAdministratorIsNeverRemembered()
    {
        WebTestServer web;
        NkWebMainState state;
        // The administrator's name comes from the server's main state and has to be set before the
        // browser opens its session and tries to log in.
        state.DBUserName = u"SYSDBA"_s;
        web.Controller().SetAnaDurum(state);
        WebTestBrowser browser;
        web.Open(browser);
        remember(web, browser, "SYSDBA", "masterkey");
        QCOMPARE(browser.otherCookies.value(KeyCookie), QByteArray("-"));
        // The marker cookie alone would not prove it: no key file may have been written either.
        QVERIFY(QDir(web.Folder() + u"UserFiles/UserKeys/"_s).entryList(QDir::Files).isEmpty());
    }

    // A cookie is never a path: a file where its text would lead is neither
    // read, nor written, nor deleted.
    void cookiesNamingOtherFiles_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("target");
        QTest::newRow("../x") << QByteArray("../x") << u"UserFiles/x"_s;
        QTest::newRow("encoded slash") << QByteArray("..%2Fx") << u"UserFiles/x"_s;
        // These rows plant a file under the cookie's literal text. Even a well-formed key, as in
        // the last row, must not open it, because the real file name would be that key's hash.
        QTest::newRow("plain name") << QByteArray("x") << u"UserFiles/UserKeys/x"_s;
        QTest::newRow("lower-case key") << QByteArray("0123456789abcdef0123456789abcdef") << u"UserFiles/UserKeys/0123456789abcdef0123456789abcdef"_s;
        QTest::newRow("key as file name") << QByteArray("0123456789ABCDEF0123456789ABCDEF") << u"UserFiles/UserKeys/0123456789ABCDEF0123456789ABCDEF"_s;
    }
    void cookiesNamingOtherFiles()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, target);
        WebTestServer web;
        const QString planted = web.Folder() + target;
        // Some targets lie in folders that may not exist yet, and opening a file for writing does
        // not create them.
        QVERIFY(QDir().mkpath(QFileInfo(planted).path()));
        QFile file(planted);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("USERNAME=mallory\nPASSWORD=x\n");
        file.close();

        WebTestBrowser browser;
        web.Open(browser);
        browser.otherCookies.insert(KeyCookie, value);
        QCOMPARE(shownCompany(web.Call(browser, "HatirlananOku")), QByteArray("yok"));
        web.Call(browser, "Unut");
        QVERIFY(QFile::exists(planted));
        // The value is put back so that the write attempt also starts from the planted cookie,
        // whatever the call before left in the browser.
        browser.otherCookies.insert(KeyCookie, value);
        remember(web, browser, "ali", "gizli");
        // A value that names no stored key is not adopted; the browser ends up with a different
        // one.
        QVERIFY(browser.otherCookies.value(KeyCookie) != value);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("USERNAME=mallory\nPASSWORD=x\n"));
    }
};

MERKAN_TEST_MAIN(tst_webrememberedlogin)
#include "tst_webrememberedlogin.moc"
