/*
 * Checks, on a real Firebird server, that web sessions work on company connections of their own
 * and that a session's settings query yields its number formats. A separate connection, main,
 * creates the tables and passes its driver name and parameters on, either through the controller's
 * state or straight into Pelmar_DB. The server's own list of attachments then tells how many
 * sessions are connected. Tables and rows must be committed before a session's connection can see
 * them.
 */
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/web/AyarTablosu.h"
#include "tests/web/WebTestServer.h"

#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "web/OIIWUserSession.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Has to stand at global scope: it specialises a Qt template, which lets the data table carry an
// NkDataType through addColumn and QFETCH.
Q_DECLARE_METATYPE(NkDataType)

namespace {

constexpr qint64 Hour = 3'600'000;

// The other attachments to the database than the asking connection's.
qint64 otherAttachments(TNkAdConnection &connection)
{
    // Firebird freezes the MON$ tables at their first read in a transaction. Without ending the
    // transaction here, a repeated call could keep giving the old count.
    connection.Commit();
    // Attachments without a remote protocol, such as the server's own workers, are left out. A
    // missing value gives -1, so it cannot pass for a count of 0.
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
        // The state must be in place before the browsers open, since a session takes the state of
        // its start. The count of 0 that follows shows that handing it over connects nothing by
        // itself.
        web.Controller().SetAnaDurum(state);
        QCOMPARE(otherAttachments(*main), 0);

        WebTestBrowser first;
        WebTestBrowser second;
        web.Open(first);
        web.Open(second);
        // Both connections exist before any call is made: a session connects when it begins, not
        // at its first query.
        QCOMPARE(otherAttachments(*main), 2);
        QCOMPARE(shownCompany(web.Call(first, "AktifSirket", "&blkodu=1")), QByteArray("BIR"));
        QCOMPARE(shownCompany(web.Call(second, "AktifSirket", "&blkodu=2")), QByteArray("IKI"));

        web.Advance(Hour);
        // No request arrives after the clock has moved, so the test drops the expired sessions
        // itself. The server's list may follow a little later, hence the polling, which takes a
        // new count at each try.
        web.Server().DropExpired();
        QTRY_COMPARE(otherAttachments(*main), 0);
    }

    // Ayar_Q keeps its declared fields whatever else the row has; the six
    // formats come from it; text fields widen on a Unicode database.
    void companyYearSettingsGiveTheSixFormats_data()
    {
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<NkDataType>("textKind");
        QTest::newRow("ANSI") << false << NkDataType::String;
        QTest::newRow("Unicode") << true << NkDataType::WideString;
    }
    void companyYearSettingsGiveTheSixFormats()
    {
        QFETCH(bool, unicode);
        QFETCH(NkDataType, textKind);
        REQUIRE_TEST_DATABASE();
        TestDatabase db;
        db.create();
        const std::unique_ptr<TNkAdConnection> main = db.connection();
        main->Open();
        main->ExecuteDirect(QString::fromUtf16(AyarTablosu));
        // The six precisions all differ, so a format taken from the wrong column shows. Two are
        // edge cases: 0 keeps the point with nothing after it (",0."), and 12 is cut to 10
        // decimals.
        main->ExecuteDirect(u"INSERT INTO AYAR (BLKODU, PARA_BIRIMI, PARA_HASSASIYETI, DOVIZ_HASSASIYET, KUR_HASSIYETI, "
                            "STOK_FIYAT_HASSASIYETI, MIKTAR_HASSASIYETI, BIRIM2_HASSASIYETI, ASP_KDV_ORANI) "
                            "VALUES (1, 'TL', 2, 4, 6, 3, 0, 12, 18.5)"_s);
        // The session reads through another connection, which sees this table and row only once
        // they are committed.
        main->Commit();

        QTemporaryDir folder;
        NkWebMainState state;
        // This flag alone decides between String and WideString: the table and the row are the
        // same in both runs.
        state.DBIsUnicode = unicode;
        TOIIWUserSession session(state, folder.path() + u'/');
        TNkAdQuery &ayar = *session.Ayar_Q;
        // The fields exist before Pelmar_DB has a driver or parameters. The same count after Open
        // shows that the table's columns added none.
        QCOMPARE(ayar.FieldCount(), 39);
        QCOMPARE(ayar.Fields(0)->FieldName(), u"BLKODU"_s);
        QCOMPARE(ayar.Fields(38)->FieldName(), u"FNANLZ_CS_PROTESTO"_s);
        QVERIFY(!ayar.FindField(u"GENEL_BLOB"_s));
        session.Pelmar_DB->SetDriverName(main->DriverName());
        session.Pelmar_DB->Params() = main->Params();
        session.Pelmar_DB->Open();
        ayar.Open();
        QCOMPARE(ayar.FieldCount(), 39);
        QCOMPARE(ayar.FieldByName(u"BLKODU"_s).DataType(), NkDataType::LargeInt);
        QCOMPARE(ayar.FieldByName(u"PARA_BIRIMI"_s).DataType(), textKind);
        QCOMPARE(ayar.FieldByName(u"FNANLZ_TAHMINI_RSTATIL"_s).DataType(), textKind);
        QCOMPARE(ayar.FieldByName(u"FNANLZ_TAHMINI_ALACAK"_s).DataType(), NkDataType::Float);
        QCOMPARE(ayar.FieldByName(u"PARA_BIRIMI"_s).AsString(), u"TL"_s);
        QCOMPARE(ayar.FieldByName(u"ASP_KDV_ORANI"_s).AsFloat(), 18.5);

        session.HassasiyetleriAl();
        QCOMPARE(session.ParaHassasiyeti.GosterimFormati, u",0.00;-,0.00"_s);
        QCOMPARE(session.DovizHassasiyeti.DuzenlemeFormati, u"0.0000;-0.0000"_s);
        QCOMPARE(session.KurHassasiyeti.Ondalik, short(6));
        QCOMPARE(session.StokFiyatHassasiyeti.Ondalik, short(3));
        QCOMPARE(session.MiktarHassasiyeti.GosterimFormati, u",0.;-,0."_s);
        QCOMPARE(session.Birim2Hassasiyeti.DuzenlemeFormati, u"0.0000000000;-0.0000000000"_s);
        ayar.Close();
        session.Pelmar_DB->Close();
    }

    // A row without one of the declared columns cannot be opened.
    void companyYearSettingsNeedEveryColumn()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase db;
        db.create();
        const std::unique_ptr<TNkAdConnection> main = db.connection();
        main->Open();
        // With only two columns the connection still opens; the failure comes from Ayar_Q, whose
        // message must name the query and a missing field.
        main->ExecuteDirect(u"CREATE TABLE AYAR (BLKODU BIGINT, PARA_HASSASIYETI SMALLINT)"_s);
        main->Commit();
        QTemporaryDir folder;
        TOIIWUserSession session(NkWebMainState{}, folder.path() + u'/');
        session.Pelmar_DB->SetDriverName(main->DriverName());
        session.Pelmar_DB->Params() = main->Params();
        session.Pelmar_DB->Open();
        try {
            session.Ayar_Q->Open();
            QFAIL("opened without its columns");
        } catch (const NkError &error) {
            QVERIFY2(error.message().contains(u"Ayar_Q: Field 'CARI_OTO_NUMARA' not found"_s), qPrintable(error.message()));
        }
        session.Pelmar_DB->Close();
    }

    // The controller gets no state here, so there is no company connection to copy. The failure
    // stays inside the page: status 200, the general sentence and no company shown.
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
