/*
 * Drives the log-in page over HTTP against a live test database and checks both the answers and
 * the files it leaves. LoginSite keeps one browser session: Confirm sends the user's name and
 * password, Call fires a control's event, and Shown, List and Enabled report what the controls
 * hold. The order matters, since confirming opens the company list, choosing a company fills years
 * and branches, and only then can SIRKETGONDER enter. Tests that change the process-wide module
 * flags put them back before checking anything.
 */
#include "core/files/InstalledModules.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/web/LoginSite.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString LoginRefused = u"Geçersiz kullanıcı adı veya şifre"_s;

} // namespace

// The log-in page on the real server: users confirmed by bound statements,
// the companies, years and branches a user may choose, the last choices
// restored, the checks before entering.
class tst_webloginpage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // Differs from the accepted Parola-1 only in the case of its first letter, so passwords
        // must compare case-sensitively.
        QTest::newRow("wrong password") << u"ali"_s << u"parola-1"_s;
        QTest::newRow("unknown user") << u"kimse"_s << u"Parola-1"_s;
        QTest::newRow("inactive user") << u"veli"_s << u"Parola-2"_s;
        // Pasted into a statement's text, these quotes would close the string and make the
        // condition true; as bound values they simply match no user.
        QTest::newRow("quote in the name") << u"ali' OR '1'='1"_s << u"x' OR '1'='1"_s;
        // The user's name becomes a folder under UserIni, so this row and the next two try names
        // that would act as path parts.
        QTest::newRow("slash") << u"a/b"_s << u"Parola-1"_s;
        QTest::newRow("backslash") << u"a\\b"_s << u"Parola-1"_s;
        QTest::newRow("dots") << u".."_s << u"Parola-1"_s;
        QTest::newRow("control character") << u"ali\u0001"_s << u"Parola-1"_s;
        // This name exists as a database account, so the refusal has to come from the password.
        QTest::newRow("database administrator, wrong password") << TestDatabase::user() << u"yanlis"_s;
    }
    void refused()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, name);
        QFETCH(QString, password);
        LoginSite site;
        const QString answer = QString::fromUtf8(site.Confirm(name, password).body);
        QVERIFY2(answer.contains(LoginRefused), qPrintable(answer));
        // The answer must also carry an entry for EDITPASS, not just the message text.
        QVERIFY(answer.contains(u"\"id\":\"EDITPASS\""_s));
        QVERIFY(!site.Enabled(u"COMBOSIRKET"_s));
        QVERIFY(site.Enabled(u"EDITUSER"_s));
        // A refused name may leave no folder behind: UserIni is either absent or empty.
        QVERIFY(!QDir(site.web.Folder() + u"wwwroot/Files/UserIni"_s).exists() ||
                QDir(site.web.Folder() + u"wwwroot/Files/UserIni"_s).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void companiesYearsAndBranches()
    {
        REQUIRE_TEST_DATABASE();
        LoginSite site;
        const QString answer = QString::fromUtf8(site.Confirm(u"ali"_s, u"Parola-1"_s).body);
        QVERIFY2(!answer.contains(LoginRefused), qPrintable(answer));
        // Confirming swaps the controls: the company list opens, the user edit locks, and
        // USERCHANGE becomes the way back.
        QVERIFY(site.Enabled(u"COMBOSIRKET"_s));
        QVERIFY(!site.Enabled(u"EDITUSER"_s));
        QVERIFY(site.Enabled(u"USERCHANGE"_s));
        // Each company once, by its first row granting the web application; names as text.
        QCOMPARE(site.List("COMBOSIRKET"), u"[\"[A] - Alfa\",\"[C] - Gama &lt;img src=x onerror=alert(1)&gt;\",\"[D] - Delta\"]"_s);
        // The index counts from zero in the list this user sees, so 0 is [A] - Alfa and 1 is [C] -
        // Gama, because [B] is not offered to ali.
        site.Call("COMBOSIRKET.DoAsyncCommand", "&clickindex=0");
        QCOMPARE(site.Shown(u"COMBOSIRKET"_s), u"Şirket : [A] - Alfa"_s);
        // Choosing the company also selects a year and a branch without further calls; here they
        // are the last entries of the two lists below.
        QCOMPARE(site.Shown(u"COMBOYIL"_s), u"Yıl : 2025"_s);
        QCOMPARE(site.Shown(u"COMBOSUBE"_s), u"Şube : S4"_s);
        QCOMPARE(site.List("COMBOYIL"), u"[\"2024\",\"2025\"]"_s);
        // S3 is missing for ali but listed in databaseAdministrator, so branches are filtered by
        // user.
        QCOMPARE(site.List("COMBOSUBE"), u"[\"&lt;i&gt;x&lt;/i&gt;\",\"S1\",\"S2\",\"S4\"]"_s);
        // A company without branches hides the branch edit.
        site.Call("COMBOSIRKET.DoAsyncCommand", "&clickindex=1");
        // The class [^"]* cannot leave the style attribute, so the hidden setting found belongs to
        // COMBOSUBE itself.
        QVERIFY(site.Page().contains(QRegularExpression(u"id=\"COMBOSUBE\" style=\"[^\"]*visibility:hidden"_s)));
        // "Değiştir" goes back to the user's entry.
        site.Call("USERCHANGE.DoOnAsyncClick");
        QVERIFY(!site.Enabled(u"COMBOSIRKET"_s));
        QVERIFY(site.Enabled(u"EDITUSER"_s));
        QVERIFY(site.Enabled(u"BUTTONGONDER"_s));
        // The old choice must be cleared too, or it would carry over to the next user.
        QCOMPARE(site.Shown(u"COMBOSIRKET"_s), QString());
    }

    // Logs in with the test database's own account, which gets the company [B] and the branch S3
    // that ali is denied.
    void databaseAdministrator()
    {
        REQUIRE_TEST_DATABASE();
        LoginSite site;
        site.Confirm(TestDatabase::user(), TestDatabase::password());
        QVERIFY(site.Enabled(u"COMBOSIRKET"_s));
        QCOMPARE(site.List("COMBOSIRKET"),
                 u"[\"[A] - Alfa\",\"[B] - Beta\",\"[C] - Gama &lt;img src=x onerror=alert(1)&gt;\",\"[D] - Delta\"]"_s);
        site.Call("COMBOSIRKET.DoAsyncCommand", "&clickindex=0");
        QCOMPARE(site.List("COMBOSUBE"), u"[\"&lt;i&gt;x&lt;/i&gt;\",\"S1\",\"S2\",\"S3\",\"S4\"]"_s);
    }

    void lastChoicesRestored_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("branch");
        // 2024 and S1 differ from the 2025 and S4 a fresh choice of this company gives, so the row
        // can pass only if the saved values are used.
        QTest::newRow("all there") << u"[LOGIN]\r\nSIRKET=[A] - Alfa\r\nSUBE=S1\r\nYIL=2024\r\n"_s << u"Şirket : [A] - Alfa"_s << u"Yıl : 2024"_s
                                   << u"Şube : S1"_s;
        // S9 is not among the branches. The branch then stays empty instead of falling back to S4,
        // while company and year are still restored.
        QTest::newRow("branch gone") << u"[LOGIN]\r\nSIRKET=[A] - Alfa\r\nSUBE=S9\r\nYIL=2025\r\n"_s << u"Şirket : [A] - Alfa"_s
                                     << u"Yıl : 2025"_s << QString();
        // Without its company the saved year and branch mean nothing, so they are dropped although
        // the file names them.
        QTest::newRow("company gone") << u"[LOGIN]\r\nSIRKET=[Z] - Yok\r\nSUBE=S1\r\nYIL=2025\r\n"_s << QString() << QString() << QString();
        QTest::newRow("nothing saved") << QString() << QString() << QString() << QString();
    }
    void lastChoicesRestored()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, ini);
        LoginSite site;
        // The settings must be in place before Confirm, because the choices are expected right
        // after it with no other call.
        site.UserSettings(u"ali"_s, ini);
        site.Confirm(u"ali"_s, u"Parola-1"_s);
        QTEST(site.Shown(u"COMBOSIRKET"_s), "company");
        QTEST(site.Shown(u"COMBOYIL"_s), "year");
        QTEST(site.Shown(u"COMBOSUBE"_s), "branch");
        // The users' settings are never served.
        for (const QByteArray &path : {QByteArray("/Files/UserIni/ali/isemriayar.ini"), QByteArray("/files/UserIni/ali/isemriayar.ini"),
                                       QByteArray("/Files/images/../UserIni/ali/isemriayar.ini")})
            QCOMPARE(site.web.Get(path).status, 404);
    }

    // Each row fails at a later check than the one before, so the expected messages also fix the
    // order of the checks. A company of -1 means that no company is clicked.
    void enterChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("company");
        QTest::addColumn<bool>("humanResources");
        QTest::addColumn<QString>("message");
        QTest::newRow("not confirmed") << u"ali"_s << u"yanlis"_s << QString() << -1 << true << u"Kullanıcı girişini onaylayınız"_s;
        QTest::newRow("no company") << u"bali"_s << u"Parola-3"_s << QString() << -1 << true << u"Şirket Seçimi yapınız"_s;
        // Index 2 in ali's list of [A], [C] and [D] is [D] - Delta, which leaves no year selected.
        QTest::newRow("no year") << u"ali"_s << u"Parola-1"_s << QString() << 2 << true << u"Yıl Seçimi yapınız"_s;
        // The unknown S9 restores company and year but no branch. Clicking a company here would
        // select S4 and hide the case.
        QTest::newRow("no branch") << u"ali"_s << u"Parola-1"_s << u"[LOGIN]\r\nSIRKET=[A] - Alfa\r\nSUBE=S9\r\nYIL=2025\r\n"_s << -1 << true
                                   << u"Şube Seçimi yapınız"_s;
        // Click 0 fills company, year and branch, so the module flag is the only thing left to
        // stop the entry.
        QTest::newRow("human resources missing") << u"ali"_s << u"Parola-1"_s << QString() << 0 << false << u"İnsan Kaynakları Yüklü Değil"_s;
    }
    void enterChecks()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, ini);
        QFETCH(int, company);
        QFETCH(bool, humanResources);
        QFETCH(QString, message);
        LoginSite site;
        // The flag is shared by the whole process, so its old value is kept for the other rows and
        // tests.
        const bool installed = nkInstalledModules().IKYuklu;
        nkInstalledModules().IKYuklu = humanResources;
        site.UserSettings(u"ali"_s, ini);
        site.Confirm(name, password);
        if (company >= 0)
            site.Call("COMBOSIRKET.DoAsyncCommand", "&clickindex=" + QByteArray::number(company));
        const QString answer = QString::fromUtf8(site.Call("SIRKETGONDER.DoOnAsyncClick").body);
        // Put back before the checks, because a failing QVERIFY2 returns from the function at
        // once.
        nkInstalledModules().IKYuklu = installed;
        // The literal stands for alert(\" in the answer: the script travels inside a JSON string,
        // so its quotes arrive escaped.
        QVERIFY2(answer.contains(u"alert(\\\""_s + message + u"\\\");"_s), qPrintable(answer));
        QVERIFY(!answer.contains(u"location"_s));
    }

    // All choices are valid here, so entering gets past the checks and fails only on opening the
    // databases.
    void unreachableDatabasesLeaveThePage()
    {
        REQUIRE_TEST_DATABASE();
        LoginSite site;
        const bool installed = nkInstalledModules().IKYuklu;
        nkInstalledModules().IKYuklu = true;
        site.Confirm(u"ali"_s, u"Parola-1"_s);
        site.Call("COMBOSIRKET.DoAsyncCommand", "&clickindex=0");
        // No year databases where the layout looks for them.
        const HttpReply answer = site.Call("SIRKETGONDER.DoOnAsyncClick");
        nkInstalledModules().IKYuklu = installed;
        QCOMPARE(answer.status, 200);
        QVERIFY(!answer.body.contains("location"));
        QVERIFY(!answer.body.contains("İşlem tamamlanamadı."));
        // The page must still be usable after the failure, with its enter button present for
        // another try.
        QVERIFY(site.Page().contains(u"id=\"SIRKETGONDER\""_s));
        QDir logs(site.web.Folder() + u"Settings/Ini/WebLog"_s);
        // The failure shows up as exactly one log file.
        QCOMPARE(logs.entryList(QDir::Files).size(), 1);
        QFile ini(site.web.Folder() + u"wwwroot/Files/UserIni/ali/isemriayar.ini"_s);
        // Choices are saved only by a successful entry, so the file is absent or has no [LOGIN]
        // section.
        QVERIFY(!ini.exists() || (ini.open(QIODevice::ReadOnly) && !ini.readAll().contains("[LOGIN]")));
    }

    void entersTheCompanyAndIsRemembered()
    {
        REQUIRE_TEST_DATABASE();
        // Declared before the site and therefore destroyed after it, while Prepare runs only once
        // the site exists.
        YearDatabases year;
        LoginSite site;
        year.Prepare();
        // CHECKBOXHATIRLA=on goes with the entry, and the webconnect_userkey cookie checked below
        // is its result.
        const HttpReply entered = site.Enter("&NKWEB_POSTED=1&CHECKBOXHATIRLA=on");
        QCOMPARE(entered.body, QByteArray(R"({"location":"/$/page"})"));
        const QString page = site.Page();
        // The name stored in the database contains markup, which must reach the page as text.
        QVERIFY2(page.contains(u"Adı Soyadı : Ali Yılmaz&lt;script&gt;x()&lt;/script&gt; - ()"_s), qPrintable(page));
        QVERIFY(!page.contains(u"<script>x()"_s));
        QFile ini(year.program + u"wwwroot/Files/UserIni/ali/isemriayar.ini"_s);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(ini.readAll());
        // The same section layout that lastChoicesRestored feeds in, so what is written here can
        // be read back.
        QVERIFY2(saved.contains(u"[LOGIN]\r\nSIRKET=[A] - Alfa\r\nSUBE=S4\r\nYIL=2025\r\n"_s), qPrintable(saved));
        const QByteArray key = site.browser.otherCookies.value("webconnect_userkey");
        QCOMPARE(key.size(), 32);

        // Another browser with the key: confirmed at once, the choices restored.
        WebTestBrowser again;
        // Only the key is carried over, without the first browser's session.
        again.otherCookies.insert("webconnect_userkey", key);
        again.Take(site.web.Get("/$/start", again.CookieHeader()));
        // The confirmation renews the session's id with the timer's answer.
        again.Take(site.web.Call(again, "IWTIMER1.DoOnTimer", "&VIEWPORTWIDTH=1024&VIEWPORTHEIGHT=700"));
        const HttpReply restored = site.web.Get("/$/page", again.CookieHeader());
        const QString shown = QString::fromUtf8(restored.body);
        QVERIFY2(shown.contains(u"name=\"COMBOSIRKET\" value=\"Şirket : [A] - Alfa\""_s), qPrintable(shown));
        QVERIFY(shown.contains(u"name=\"COMBOYIL\" value=\"Yıl : 2025\""_s));
        QVERIFY(shown.contains(u"name=\"COMBOSUBE\" value=\"Şube : S4\""_s));
        // A locked EDITUSER holding ali shows that the user was confirmed without typing a
        // password.
        QVERIFY(shown.contains(QRegularExpression(u"<input type=\"text\" name=\"EDITUSER\" value=\"ali\"[^>]* disabled"_s)));

        // The key file gone: the key is forgotten and the user types again.
        QDir(year.program + u"UserFiles/UserKeys"_s).removeRecursively();
        WebTestBrowser forgotten;
        forgotten.otherCookies.insert("webconnect_userkey", key);
        forgotten.Take(site.web.Get("/$/start", forgotten.CookieHeader()));
        const HttpReply opened = site.web.Call(forgotten, "IWTIMER1.DoOnTimer", "&VIEWPORTWIDTH=1024&VIEWPORTHEIGHT=700");
        // The cookie is overwritten with "-", so the browser stops presenting a key that no longer
        // has a file.
        QVERIFY2(headerOf(opened, "Set-Cookie").contains("webconnect_userkey=-"), opened.head.constData());
        const QString fresh = QString::fromUtf8(site.web.Get("/$/page", forgotten.CookieHeader()).body);
        QVERIFY(!fresh.contains(QRegularExpression(u"name=\"EDITUSER\"[^>]* disabled"_s)));
    }
};

// The include below brings in the meta-object code, needed here because the Q_OBJECT class is
// defined in a .cpp file.
MERKAN_TEST_MAIN(tst_webloginpage)
#include "tst_webloginpage.moc"
