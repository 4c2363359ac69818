#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/web/GridFeedPage.h"
#include "tests/web/WebTestServer.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "web/OIIWSayfalar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// What a browser sees of a feed answer: the callback, the numbers and the rows.
struct FeedAnswer
{
    QString callback;
    int records = -1;
    int page = -1;
    int total = -1;
    QJsonArray rows;
};

FeedAnswer answerOf(const HttpReply &reply)
{
    static const QRegularExpression form(
        u"^([A-Za-z_$][0-9A-Za-z_$.]*)\\(\\{records: \"(\\d+)\", \"page\":(\\d+),\"total\":(\\d+),\"rows\":(.*)\\}\\)$"_s,
        QRegularExpression::DotMatchesEverythingOption);
    const auto match = form.match(QString::fromUtf8(reply.body));
    FeedAnswer answer;
    if (!match.hasMatch())
        return answer;
    answer.callback = match.captured(1);
    answer.records = match.captured(2).toInt();
    answer.page = match.captured(3).toInt();
    answer.total = match.captured(4).toInt();
    QJsonParseError error;
    answer.rows = QJsonDocument::fromJson(match.captured(5).toUtf8(), &error).array();
    if (error.error != QJsonParseError::NoError)
        answer.records = -2;
    return answer;
}

// A site on the private server: SATIR holds 500 rows; row 7 holds every
// character that could leave a JSON string or an HTML text.
struct FeedSite
{
    TestDatabase db;
    std::unique_ptr<WebTestServer> web;
    static inline const QString Payload = u"<img src=x onerror=alert(1)> \"q\"\r\nnext\\back\tslash\u2028end"_s;

    explicit FeedSite(int pageSize)
    {
        // the line separator of the payload is held by a UTF8 installation's database only
        db.create(UnicodeCharSet);
        const std::unique_ptr<TNkAdConnection> connection = db.connection();
        connection->Open();
        connection->ExecuteDirect(u"CREATE TABLE SATIR (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(200), MIKTAR INTEGER)"_s);
        connection->ExecuteDirect(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 500) DO BEGIN "
                                  "INSERT INTO SATIR VALUES (:I, 'Satır ' || LPAD(:I, 3, '0'), MOD(:I, 7)); I = I + 1; END END"_s);
        connection->ExecuteDirect(u"UPDATE SATIR SET BLKODU = 5000000000 WHERE BLKODU = 500"_s);
        TNkAdQuery update;
        update.SetConnection(connection.get());
        update.SetSQL(u"UPDATE SATIR SET ADI = :ADI WHERE BLKODU = 7"_s);
        update.ParamByName(u"ADI"_s).SetAsString(Payload);
        update.ExecSQL();
        connection->Commit();
        connection->Close();
        web = std::make_unique<WebTestServer>();
        const QString path = db.path();
        nkWebSayfaKaydet(TOIIWServerController::LoginPage, [path, pageSize](NkWebSession &session) {
            return std::make_unique<GridFeedPage>(session, TOIIWServerController::LoginPage, path, pageSize);
        });
    }
    WebTestBrowser Open()
    {
        WebTestBrowser browser;
        web->Open(browser);
        return browser;
    }
    HttpReply Feed(const WebTestBrowser &browser, const QByteArray &query, const QByteArray &token)
    {
        return web->Get("/DataJSonXML?GridName=GRID1&nkweb_token=" + token + "&ScrlPos=0&ScrlPosId=1&rows=30&" + query,
                        browser.CookieHeader());
    }
    HttpReply Feed(const WebTestBrowser &browser, const QByteArray &query) { return Feed(browser, query, browser.token); }
};

} // namespace

// The grids' row feed over HTTP from a Firebird table: paging, sorting,
// escapes, the JSONP name and the session's token.
class tst_webgridhttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesThroughTheChangeHook()
    {
        REQUIRE_TEST_DATABASE();
        FeedSite site(30);
        WebTestBrowser browser = site.Open();
        QVERIFY(!browser.token.isEmpty());
        const HttpReply first = site.Feed(browser, "page=1&callback=jQuery1113_17");
        QCOMPARE(first.status, 200);
        QCOMPARE(headerOf(first, "Content-Type"), QByteArray("text/x-json; charset=UTF-8"));
        const FeedAnswer one = answerOf(first);
        QCOMPARE(one.callback, u"jQuery1113_17"_s);
        QCOMPARE(one.records, 500);
        QCOMPARE(one.page, 1);
        QCOMPARE(one.total, 17);
        QCOMPARE(one.rows.size(), 30);
        QCOMPARE(one.rows[0][u"InKey"_s].toString(), u"1"_s);
        QCOMPARE(one.rows[1][u"ADI"_s].toString(), u"Satır 002"_s);
        QCOMPARE(one.rows[1][u"MIKTAR"_s].toString(), u"2"_s);
        const FeedAnswer last = answerOf(site.Feed(browser, "page=17&callback=cb"));
        QCOMPARE(last.rows.size(), 20);
        QCOMPARE(last.rows.last()[u"InKey"_s].toString(), u"5000000000"_s);
        const FeedAnswer sorted = answerOf(site.Feed(browser, "page=1&sidx=ADI&sord=desc&callback=cb"));
        QCOMPARE(sorted.rows[0][u"ADI"_s].toString(), u"Satır 500"_s);
        // A sort column that is none of the grid's is not put into the statement.
        const FeedAnswer odd = answerOf(site.Feed(browser, "page=2&sidx=1%3BDROP%20TABLE%20SATIR&sord=x&callback=cb"));
        QCOMPARE(odd.rows[0][u"InKey"_s].toString(), u"31"_s);
        // Choosing a row of a 64-bit key selects it through the server.
        const HttpReply chosen = site.web->Call(browser, "GRID1.OnSelectRow", "&Tur=1&Row=5000000000");
        QVERIFY2(chosen.body.contains(R"(jqGrid(\"setSelection\", \"5000000000\", false);)"), chosen.body.constData());
    }

    void allRowsWithoutTheHook()
    {
        REQUIRE_TEST_DATABASE();
        FeedSite site(0);
        WebTestBrowser browser = site.Open();
        const FeedAnswer all = answerOf(site.Feed(browser, "page=3&callback=cb"));
        QCOMPARE(all.rows.size(), 500);
        QCOMPARE(all.page, 3);
        QCOMPARE(all.total, 0);
        QCOMPARE(all.records, 0);
        const QJsonObject payload = all.rows[6].toObject();
        QCOMPARE(payload[u"InKey"_s].toString(), u"7"_s);
        QCOMPARE(payload[u"ADI"_s].toString(), u"&lt;img src=x onerror=alert(1)&gt; &quot;q&quot; next\\back\tslash\u2028end"_s);
    }

    void callbackNames()
    {
        REQUIRE_TEST_DATABASE();
        FeedSite site(30);
        WebTestBrowser browser = site.Open();
        // The name as sent, and the answer's status.
        const QList<std::pair<QByteArray, int>> names{
            {"jQuery311012_1700000000", 200}, {"$.nk_cb.x1", 200}, {"alert(1)//", 400}, {"1cb", 400},
            {"a%20b", 400}, {"%3Cscript%3E", 400}, {"cb%0Aalert(1)", 400}, {{}, 400}};
        for (const auto &[name, status] : names) {
            const HttpReply reply = site.Feed(browser, "page=1" + (name.isNull() ? QByteArray() : "&callback=" + name));
            QVERIFY2(reply.status == status, name.constData());
            QCOMPARE(reply.body.contains("Satır"), status == 200);
        }
    }

    void tokenOfTheSession()
    {
        REQUIRE_TEST_DATABASE();
        FeedSite site(30);
        WebTestBrowser browser = site.Open();
        WebTestBrowser other = site.Open();
        QVERIFY(browser.token != other.token);
        QCOMPARE(site.Feed(browser, "page=1&callback=cb", {}).status, 403);
        QCOMPARE(site.Feed(browser, "page=1&callback=cb", other.token).status, 403);
        QCOMPARE(site.Feed(browser, "page=1&callback=cb", QByteArray(browser.token).replace(0, 1, browser.token.startsWith('0') ? "1" : "0")).status,
                 403);
        // Another site's page loading the feed as a script has no cookie (SameSite): no session, no rows.
        const HttpReply foreign = site.web->Get("/DataJSonXML?GridName=GRID1&nkweb_token=" + browser.token + "&page=1&callback=steal", {},
                                                "Referer: http://evil.example/\r\n");
        QVERIFY(foreign.status >= 400);
        QVERIFY(!foreign.body.contains("Satır"));
        QCOMPARE(site.Feed(browser, "page=1&callback=cb").status, 200);
    }

    void failedFeedAnswersNothing_data()
    {
        QTest::addColumn<QByteArray>("grid");
        QTest::newRow("no such grid") << QByteArray("GRIDX");
        QTest::newRow("not a grid") << QByteArray("IWTIMER1");
        QTest::newRow("blank") << QByteArray();
    }

    void failedFeedAnswersNothing()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QByteArray, grid);
        FeedSite site(30);
        WebTestBrowser browser = site.Open();
        const HttpReply reply = site.web->Get("/DataJSonXML?GridName=" + grid + "&nkweb_token=" + browser.token +
                                                  "&secret=mine&page=1&callback=cb",
                                              browser.CookieHeader());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray());
    }
};

MERKAN_TEST_MAIN(tst_webgridhttp)
#include "tst_webgridhttp.moc"
