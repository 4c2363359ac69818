/*
 * Exercises the web server over real connections: fixed replies, the built-in content files, cache
 * headers, port handling, the folders under wwwroot and the pictures written there. Most tests
 * start a fresh WebTestServer with its own folder, send raw paths and judge status, headers and
 * body. The content table serves as the source of truth for what must be served and linked, while
 * files planted on disk show what must stay out of reach. One test holds the calling thread during
 * the exchange to prove that replies do not depend on it.
 */
#include "tests/support/TestMain.h"
#include "tests/web/WebTestServer.h"
#include "web/NkIWInit.h"
#include "web/OIIWSayfaResimleri.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// The web server over loopback: the program's plain requests, the content
// files, the caching headers and what no path may reach.
class tst_webserver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainRequests_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");
        QTest::newRow("map") << QByteArray("/$/js/jquery.min.map") << 200 << QByteArray();
        QTest::newRow("MAP upper case") << QByteArray("/x/Y.MAP") << 200 << QByteArray();
        QTest::newRow("ping") << QByteArray("/files/ping.html") << 200 << QByteArray();
        QTest::newRow("orientation") << QByteArray("/boyutlar.html?Width=3") << 200 << QByteArray();
        // The redirects are relative, so each depends on the address asked. "$/start" against
        // /restart and "start" against /$/restart both lead to /$/start.
        QTest::newRow("restart") << QByteArray("/restart") << 302 << QByteArray("$/start");
        QTest::newRow("$/restart") << QByteArray("/$/restart") << 302 << QByteArray("start");
    }
    void plainRequests()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        WebTestServer web;
        const HttpReply reply = web.Get(target);
        QCOMPARE(reply.status, status);
        QCOMPARE(headerOf(reply, "Location"), location);
        // The fixed replies carry no content; a redirect's body is left unchecked.
        if (status == 200)
            QVERIFY(reply.body.isEmpty());
    }

    void contentFilesAreServedByteForByte()
    {
        WebTestServer web;
        // The exact count keeps the loop honest: a table that lost entries would otherwise still
        // pass. A file added to the content needs this number raised.
        QCOMPARE(TNkIWContentFiles::Files().size(), 63);
        for (const TNkIWContentFiles::Entry &entry : TNkIWContentFiles::Files()) {
            // The expected bytes come from the source folder given at build time, not from the
            // table, so a stale or altered embedded copy is noticed.
            QFile source(QStringLiteral(NKWEB_CONTENT_DIR) + entry.FileName);
            QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(entry.FileName));
            const HttpReply reply = web.Get(TNkIWContentFiles::IcerikDosyasiYolu(entry.FileName).toUtf8());
            QCOMPARE(reply.status, 200);
            QVERIFY2(reply.body == source.readAll(), qPrintable(entry.FileName));
        }
    }

    // Every address a served style sheet refers to, read against the sheet's
    // own address as a browser reads it, is answered by the program's server.
    void styleSheetReferencesAreServed()
    {
        WebTestServer web;
        // The pattern has two branches, one for url(...) with or without quotes and one for a
        // quoted @import. Only one group is filled in a match, so joining both captures gives the
        // address.
        const QRegularExpression reference(u"url\\(\\s*['\"]?([^'\")]+)['\"]?\\s*\\)|@import\\s*['\"]([^'\"]+)['\"]"_s);
        QStringList asked;
        for (const TNkIWContentFiles::Entry &entry : TNkIWContentFiles::Files()) {
            if (!entry.FileName.endsWith(u".css"_s))
                continue;
            // The host is there only to make the sheet's address absolute, as resolving needs.
            // Requests below use the path alone, so the missing port does not matter.
            const QUrl sheet(u"http://127.0.0.1"_s + TNkIWContentFiles::IcerikDosyasiYolu(entry.FileName));
            const HttpReply reply = web.Get(sheet.path().toUtf8());
            QCOMPARE(reply.status, 200);
            for (auto it = reference.globalMatch(QString::fromUtf8(reply.body)); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                const QString address = match.captured(1) + match.captured(2);
                // The picture is contained in the address itself, so there is nothing to request.
                if (address.startsWith(u"data:"_s))
                    continue;
                // Resolving works as in a browser: "../fonts/a.woff" in a sheet at /$/js/b.css
                // becomes /$/fonts/a.woff.
                const QUrl target = sheet.resolved(QUrl(address));
                const QString what = entry.FileName + u": "_s + address;
                // A sheet must not send the browser to another host, where the program could not
                // answer.
                QVERIFY2(target.scheme() == sheet.scheme() && target.authority() == sheet.authority(), qPrintable(what));
                // path() leaves out the query and fragment that font addresses often carry, so the
                // request names just the file.
                QVERIFY2(web.Get(target.path(QUrl::FullyEncoded).toUtf8()).status == 200, qPrintable(what));
                asked << target.path();
            }
        }
        asked.removeDuplicates();
        asked.sort();
        // The full list guards against a pattern that silently matches nothing, in which case the
        // loop above would pass without asking for a single file.
        QCOMPARE(asked, (QStringList{u"/$/fonts/glyphicons-halflings-regular.eot"_s, u"/$/fonts/glyphicons-halflings-regular.svg"_s,
                                     u"/$/fonts/glyphicons-halflings-regular.ttf"_s, u"/$/fonts/glyphicons-halflings-regular.woff"_s,
                                     u"/$/fonts/glyphicons-halflings-regular.woff2"_s, u"/$/js/chosen-sprite.png"_s,
                                     u"/$/js/chosen-sprite@2x.png"_s, u"/$/js/icons.png"_s, u"/$/js/sprites_sfa68604977.png"_s}));
    }

    void resourceNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("resource");
        QTest::newRow("plain") << u"jquery_min.js"_s << u"JQUERY_MIN"_s;
        QTest::newRow("css") << u"mobiscroll_custom_css.css"_s << u"MOBISCROLL_CUSTOM_CSS"_s;
        // The last extension is dropped, the remaining dots and dashes turn into underscores and
        // the letters go upper case: a.b-c.js loses .js and gives A_B_C.
        QTest::newRow("dots and dashes") << u"a.b-c.js"_s << u"A_B_C"_s;
        // A dot before the last backslash belongs to the folder and is no extension, so nothing is
        // cut here; the dot becomes an underscore and the backslash stays.
        QTest::newRow("dot before folder") << u"x.y\\file"_s << u"X_Y\\FILE"_s;
    }
    void resourceNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, resource);
        QCOMPARE(TNkIWContentFiles::KaynakAdi(file), resource);
    }

    void pagesLinkTheLinkedFilesInOrder()
    {
        WebTestServer web;
        const HttpReply start = web.Get("/$/start");
        QCOMPARE(start.status, 200);
        QStringList expected;
        // The order of the table is the order of the links. Scripts run in that order, so one that
        // relies on another must come after it.
        for (const TNkIWContentFiles::Entry &entry : TNkIWContentFiles::Files())
            if (entry.Linked)
                expected << TNkIWContentFiles::IcerikDosyasiYolu(entry.FileName);
        QCOMPARE(expected.size(), 41);
        QStringList linked;
        const QString html = QString::fromUtf8(start.body);
        const QRegularExpression link(u"(?:href|src)=\"(/\\$/js/[^\"]+)\""_s);
        // The search stops at the end of the head, so addresses used in the body do not mix into
        // the list.
        for (auto it = link.globalMatch(html.left(html.indexOf(u"</head>"_s))); it.hasNext();)
            linked << it.next().captured(1);
        // The program's own script is linked too but is not one of the entries marked as linked,
        // so it is taken out before the lists are compared.
        linked.removeAll(u"/$/js/nkweb.js"_s);
        QCOMPARE(linked, expected);
        QVERIFY(!html.contains(u"/$/js/down.png"_s));
        // A file that is not linked is still served when asked for by its address.
        QCOMPARE(web.Get("/$/js/down.png").status, 200);
    }

    void cacheHeaders_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("expires");
        QTest::newRow("script") << QByteArray("/$/js/jquery_min.js") << true;
        QTest::newRow("style") << QByteArray("/$/js/style.css") << true;
        QTest::newRow("picture") << QByteArray("/$/js/down.png") << true;
        QTest::newRow("icon") << QByteArray("/$/js/first.ico") << true;
        // The font has the same folder as the script and style above but gets no expiry, so the
        // choice follows the kind of file and not its place.
        QTest::newRow("font") << QByteArray("/$/js/glyphicons_halflings_regular_woff.woff") << false;
        QTest::newRow("page") << QByteArray("/$/start") << false;
        QTest::newRow("time-out page") << QByteArray("/$/SessionTimeout.html") << false;
    }
    void cacheHeaders()
    {
        QFETCH(QByteArray, target);
        QFETCH(bool, expires);
        WebTestServer web;
        const HttpReply reply = web.Get(target);
        QCOMPARE(reply.status, 200);
        // One comparison covers both cases: the header must be present when expected and absent
        // otherwise.
        QCOMPARE(!headerOf(reply, "Expires").isEmpty(), expires);
        QVERIFY(headerOf(reply, "Pragma").isEmpty());
        if (expires)
            QCOMPARE(headerOf(reply, "Cache-Control"), QByteArray("max-age=3600"));
    }

    void portSetting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::newRow("number") << u"8080"_s << 8080;
        QTest::newRow("not a number") << u"abc"_s << 8888;
        QTest::newRow("empty") << QString() << 8888;
        // Port numbers end at 65535, so 70000 falls back to 8888, just as text that is no number
        // does.
        QTest::newRow("too large") << u"70000"_s << 8888;
    }
    void portSetting()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QCOMPARE(int(TOIIWServerController::PortFrom(text)), port);
    }

    // A port another program holds: nothing listens, and the server says why.
    void portHeldByAnotherProgramIsReported()
    {
        WebTestServer web;
        // The second server shares the controller and store of the first, so the port is what
        // stands in its way.
        NkWebServer second(web.Controller(), web.Controller().Store(), web.Folder() + u"wwwroot/"_s);
        QVERIFY(!second.Listen(QHostAddress::Any, web.Port()));
        QVERIFY(second.PortInUse());
        QVERIFY(!second.ErrorString().isEmpty());
        // The failed attempt must leave the first server listening and answering.
        QCOMPARE(web.Get("/files/ping.html").status, 200);
    }

    // The server listens, reads and answers on threads of its own: a main
    // thread held by a long step keeps no request waiting, a session's page
    // (served on the session's thread) included.
    void answersWhileTheMainThreadWaits_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("inSession");
        QTest::addColumn<int>("status");
        QTest::newRow("plain request") << QByteArray("/files/ping.html") << false << 200;
        QTest::newRow("content file") << TNkIWContentFiles::IcerikDosyasiYolu(u"nkweb.js"_s).toUtf8() << false << 200;
        QTest::newRow("no such path") << QByteArray("/$/nothing") << false << 404;
        QTest::newRow("new session") << QByteArray("/$/start") << false << 200;
        QTest::newRow("session's page") << QByteArray("/$/page") << true << 200;
    }
    void answersWhileTheMainThreadWaits()
    {
        QFETCH(QByteArray, target);
        QFETCH(bool, inSession);
        QFETCH(int, status);
        WebTestServer web;
        WebTestBrowser browser;
        // The session has to exist before the thread is held, because the page row needs the
        // cookies that the start page hands out.
        if (inSession)
            browser.Take(web.Get("/$/start"));
        // The request is written by hand since it is sent while this thread is blocked, when the
        // usual helpers that wait on it could not be relied on. Closing the connection marks the
        // end of the exchange.
        QByteArray raw = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (inSession)
            raw += "Cookie: " + browser.CookieHeader() + "\r\n";
        const HttpExchange exchange = httpExchangeWhileBlocked(web.Port(), raw + "\r\n", 1);
        QCOMPARE(exchange.replies.size(), 1);
        QCOMPARE(exchange.replies[0].status, status);
        // The loading text shows that the session's page itself came back, not just some reply
        // with status 200.
        if (inSession)
            QVERIFY2(exchange.replies[0].body.contains("Yükleniyor..."), exchange.replies[0].body.constData());
    }

    void traversalFindsNothing_data()
    {
        QTest::addColumn<QByteArray>("target");
        // This path would lead back to a file that exists and is served. It still has to give 404,
        // so dot segments are refused and not merely resolved.
        QTest::newRow("js dot dot") << QByteArray("/$/js/../js/style.css");
        QTest::newRow("js encoded dots") << QByteArray("/$/js/%2e%2e/js/style.css");
        QTest::newRow("js encoded slash") << QByteArray("/$/js/..%2fstyle.css");
        QTest::newRow("js backslash") << QByteArray("/$/js/..\\style.css");
        // An encoded NUL must not cut the name short: the part before it is a real content file.
        QTest::newRow("js NUL") << QByteArray("/$/js/style.css%00.png");
        QTest::newRow("js unknown") << QByteArray("/$/js/ayar.ini");
        QTest::newRow("files dot dot") << QByteArray("/Files/images/../../ayar.ini");
        QTest::newRow("files encoded dots") << QByteArray("/Files/images/%2e%2e/%2e%2e/ayar.ini");
        QTest::newRow("files encoded slash") << QByteArray("/Files/images/..%2f..%2fayar.ini");
        QTest::newRow("files backslash") << QByteArray("/Files/images/..\\..\\ayar.ini");
        QTest::newRow("files NUL") << QByteArray("/Files/images/a.png%00");
        QTest::newRow("files link out") << QByteArray("/Files/images/out.png");
        QTest::newRow("files other folder") << QByteArray("/Files/UserIni/a.png");
        QTest::newRow("lower-case files dot dot") << QByteArray("/files/images/../../ayar.ini");
        QTest::newRow("upper-case other folder") << QByteArray("/FILES/USERINI/a.png");
        QTest::newRow("program folder") << QByteArray("/ayar.ini");
    }
    void traversalFindsNothing()
    {
        QFETCH(QByteArray, target);
        // The setting's name doubles as a marker: if it turns up in a reply, the settings file was
        // read.
        WebTestServer web("ZAMANASIMI=30\n");
        QDir().mkpath(web.Folder() + u"wwwroot/Files/images"_s);
        QDir().mkpath(web.Folder() + u"wwwroot/Files/UserIni"_s);
        // A readable file with a picture's name is placed in a folder that is not served, so the
        // 404 comes from the folder and not from a missing file or a wrong extension.
        QFile::copy(web.Folder() + u"ayar.ini"_s, web.Folder() + u"wwwroot/Files/UserIni/a.png"_s);
        // The link lies inside a served folder but points out of it, so checking the requested
        // path alone would not be enough to refuse it.
        QFile::link(web.Folder() + u"ayar.ini"_s, web.Folder() + u"wwwroot/Files/images/out.png"_s);
        const HttpReply reply = web.Get(target);
        QCOMPARE(reply.status, 404);
        QVERIFY(!reply.body.contains("ZAMANASIMI"));
    }

    void servedFoldersAreServed()
    {
        WebTestServer web;
        for (const QString &folder : {u"images"_s, u"ResimCache"_s, u"tempfiles"_s}) {
            QDir().mkpath(web.Folder() + u"wwwroot/Files/"_s + folder);
            QFile file(web.Folder() + u"wwwroot/Files/"_s + folder + u"/a.png"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each file holds its folder's name, so a reply taken from the wrong folder would show
            // in the body.
            file.write(folder.toUtf8());
            file.close();
            const HttpReply reply = web.Get("/Files/" + folder.toUtf8() + "/a.png");
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body, folder.toUtf8());
            QCOMPARE(headerOf(reply, "Content-Type"), QByteArray("image/png"));
        }
    }

    // The pages' pictures come into wwwroot when the server starts, each only
    // when missing; they are served also under the lower-case folder name.
    void pagesPicturesAreWrittenWhenMissing()
    {
        QTemporaryDir empty;
        const QStringList icons{u"15.png"_s, u"276.png"_s, u"356.png"_s, u"584.ico"_s, u"baslat.png"_s, u"baslat32.png"_s,
                                u"bekelem32.png"_s, u"bekleme.png"_s, u"bitir.png"_s, u"cikis.png"_s, u"document.png"_s,
                                u"durdur.png"_s, u"hammade.png"_s, u"incele.png"_s, u"islem.png"_s, u"miktar.png"_s,
                                u"personel_ata.png"_s, u"puzzle.png"_s, u"resim.png"_s, u"tresim.png"_s};
        QStringList expected{u"Files/images/no_photo.png"_s};
        for (const QString &icon : icons)
            expected << u"Files/images/icons/"_s + icon;
        // The function returns its list in sorted order, so the expected one is sorted to match.
        // It holds 21 names: 20 icons and the placeholder photo.
        expected.sort();
        QCOMPARE(SayfaResimleriniYaz(empty.path() + u"/wwwroot/"_s), expected);
        // The second run finds all of them in place and reports nothing written.
        QCOMPARE(SayfaResimleriniYaz(empty.path() + u"/wwwroot/"_s), QStringList());

        WebTestServer web;
        const QString wwwroot = web.Folder() + u"wwwroot/"_s;
        for (const QString &picture : expected) {
            // The server has written these files itself at start; the resource compiled into the
            // program is the reference for their bytes.
            QFile resource(u":/nkwwwroot/"_s + picture);
            QVERIFY(resource.open(QIODevice::ReadOnly));
            QFile written(wwwroot + picture);
            QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(picture));
            QCOMPARE(written.readAll(), resource.readAll());
        }
        const HttpReply icon = web.Get("/files/images/icons/baslat.png");
        QCOMPARE(icon.status, 200);
        QCOMPARE(headerOf(icon, "Content-Type"), QByteArray("image/png"));
        // Decoding the body proves that the picture arrived whole; an unreadable image would have
        // a width of 0.
        QVERIFY(QImage::fromData(icon.body).width() == 24);
        QCOMPARE(web.Get("/Files/images/no_photo.png").status, 200);

        // The user's own picture stays; a deleted one comes back.
        QFile own(wwwroot + u"Files/images/icons/baslat.png"_s);
        // Truncating matters: without it the end of the old picture would remain behind the
        // shorter new text.
        QVERIFY(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
        own.write("kendi");
        own.close();
        QVERIFY(QFile::remove(wwwroot + u"Files/images/no_photo.png"_s));
        // The list names just the deleted picture, so the changed icon was recognised by its
        // presence and not by its content.
        QCOMPARE(SayfaResimleriniYaz(wwwroot), QStringList{u"Files/images/no_photo.png"_s});
        QCOMPARE(web.Get("/files/images/icons/baslat.png").body, QByteArray("kendi"));
    }
};

MERKAN_TEST_MAIN(tst_webserver)
#include "tst_webserver.moc"
