#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/web/WebTestServer.h"

#include "core/db/NkAdQuery.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 Hour = 3'600'000;

// The other attachments to the database than the asking connection's.
qint64 otherAttachments(TNkAdConnection &connection)
{
    connection.Commit();
    return connection.ReadInteger(u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                  "AND MON$REMOTE_PROTOCOL IS NOT NULL"_s).value_or(-1);
}

} // namespace

// Each session's own company connection on the real server: made like the
// main program's, used by the log-in queries, closed when the session ends.
class tst_websessiondb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachSessionHasItsOwnCompanyConnection()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase db;
        db.create();
        const std::unique_ptr<TNkAdConnection> main = db.connection();
        main->Open();
        main->ExecuteDirect(u"CREATE TABLE SIRKET (BLKODU INTEGER NOT NULL PRIMARY KEY, SIRKETKODU VARCHAR(10))"_s);
        main->ExecuteDirect(u"INSERT INTO SIRKET VALUES (1, 'BIR')"_s);
        main->ExecuteDirect(u"INSERT INTO SIRKET VALUES (2, 'IKI')"_s);
        main->StartTransaction();

        WebTestServer web;
        NkWebMainState state;
        state.SirketBagli = true;
        state.SirketSurucu = main->DriverName();
        state.SirketParametreleri = main->Params();
        web.Controller().SetAnaDurum(state);
        QCOMPARE(otherAttachments(*main), 0);

        WebTestBrowser first;
        WebTestBrowser second;
        web.Open(first);
        web.Open(second);
        QCOMPARE(otherAttachments(*main), 2);
        QCOMPARE(shownCompany(web.Call(first, "AktifSirket", "&blkodu=1")), QByteArray("BIR"));
        QCOMPARE(shownCompany(web.Call(second, "AktifSirket", "&blkodu=2")), QByteArray("IKI"));

        web.Advance(Hour);
        web.Server().DropExpired();
        QTRY_COMPARE(otherAttachments(*main), 0);
    }

    void withoutTheMainConnectionTheLogInQueriesFail()
    {
        WebTestServer web;
        WebTestBrowser browser;
        web.Open(browser);
        const HttpReply reply = web.Call(browser, "AktifSirket", "&blkodu=1");
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.contains("İşlem tamamlanamadı."));
        QCOMPARE(shownCompany(reply), QByteArray());
    }
};

MERKAN_TEST_MAIN(tst_websessiondb)
#include "tst_websessiondb.moc"
