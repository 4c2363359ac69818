// The query commands over HTTP on 127.0.0.1 against a working year's ERP
// database: documents, the limits of ordinary users and client conditions.
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/text/NkTextEncodings.h"
#include "tests/gateway/DataCommandsFixture.h"
#include "tests/gateway/DataServiceErpYear.h"
#include "tests/gateway/HttpTestClient.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Rows of the branch UZAK, which ALI may not open: an invoice with its line,
// a check-in with its guest.
const QStringList branchRows{
    u"INSERT INTO FATURA (BLKODU, BLCRKODU, FATURA_NO, TARIHI, FATURA_DURUMU, IPTAL, SILINDI, SUBE_KODU) "
    "VALUES (2, 3, 'F2', '2024-04-02', 1, 0, 0, 'UZAK')"_s,
    u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, MIKTARI) VALUES (3, 2, 2, 1)"_s,
    u"INSERT INTO OTEL_MUSTERI (BLKODU, ADI, SOYADI, TCKIMLIKNO) VALUES (2, 'Can', 'Er', '12345678901')"_s,
    u"INSERT INTO OTEL_REZERVASYON (BLKODU, DURUMU, SUBE_KODU, GIRISTARIHI, CIKISTARIHI) "
    "VALUES (2, 3, 'UZAK', '2024-07-02', '2024-07-04')"_s,
    u"INSERT INTO OTEL_REZERVASYON_MUSTERI (BLKODU, BLREZERVASYONKODU, BLMUSTERIKODU) VALUES (2, 2, 2)"_s,
    u"INSERT INTO OTEL_REZERVASYON_ODA (BLKODU, BLREZERVASYONKODU, BLODAKODU) VALUES (2, 2, 1)"_s};
// The statement's own lines end with CR LF, so the time line follows its element.
bool timeFollowsStatement(const QString &text)
{
    static const QRegularExpression time(u"\\]\\]></executeSQL>\r\n<totalTime>[0-9]+ ms\\.</totalTime>\r\n"_s);
    return time.match(text).hasMatch();
}

// The columns of a command table.
void commandColumns()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("admin");
    QTest::addColumn<QStringList>("ali");
}

// The row of a command table: the column's values the administrator and ALI
// read, in a fixture with `yearRows` added; a guest's identity number of a
// branch closed to ALI never reaches him.
void checkCommand(const CommandsFixture &x)
{
    QFETCH(QString, command);
    QFETCH(QString, extra);
    QFETCH(QString, column);
    QFETCH(QStringList, admin);
    QFETCH(QStringList, ali);
    for (const QString &user : {u"admin"_s, u"ALI"_s}) {
        const Reply reply = x.ask(user, command, extra);
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QVERIFY(timeFollowsStatement(reply.text));
        QCOMPARE(::column(reply.rows, column), user == u"admin"_s ? admin : ali);
        if (user == u"ALI"_s)
            QVERIFY(!reply.text.contains(u"12345678901"_s));
    }
}

} // namespace

Q_DECLARE_METATYPE(TestCharSet)

class TestDataCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documentShapeAndLimits()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        const Reply admin = x.ask(u"admin"_s, u"get_carilist"_s);
        QVERIFY2(admin.error.isEmpty(), qPrintable(admin.error));
        QCOMPARE(admin.lines.value(0), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
        QCOMPARE(admin.lines.value(1), u"<report>"_s);
        QVERIFY(admin.lines.value(2).startsWith(u"<executeSQL><![CDATA[SELECT * FROM CARI WHERE BLKODU > 0"_s));
        QVERIFY(timeFollowsStatement(admin.text));
        QCOMPARE(admin.lines.value(admin.lines.size() - 2), u"</report>"_s);
        QCOMPARE(column(admin.rows, u"CARIKODU"_s), (QStringList{u"C1"_s, u"C2"_s, u"C3"_s}));
        QCOMPARE(admin.rows[0][u"TICARI_UNVANI"_s], u"Bir ]]> <x>"_s);
        QCOMPARE(admin.rows[2][u"TICARI_UNVANI"_s], QString());

        // branches: exact members of the list, a name inside another is no member
        QCOMPARE(column(x.ask(u"ALI"_s, u"get_carilist"_s).rows, u"CARIKODU"_s), (QStringList{u"C1"_s, u"C2"_s}));
        QCOMPARE(column(x.ask(u"ALIX"_s, u"get_carilist"_s).rows, u"CARIKODU"_s), QStringList{u"C1"_s});
        // cash boxes: open to all or naming the user
        QCOMPARE(column(x.ask(u"admin"_s, u"get_kasalist"_s).rows, u"KASA_ADI"_s),
                 (QStringList{u"K1"_s, u"K2"_s, u"K3"_s}));
        QCOMPARE(column(x.ask(u"ALI"_s, u"get_kasalist"_s).rows, u"KASA_ADI"_s), (QStringList{u"K1"_s, u"K3"_s}));
        QCOMPARE(column(x.ask(u"ALIX"_s, u"get_kasalist"_s).rows, u"KASA_ADI"_s), (QStringList{u"K1"_s, u"K2"_s}));
        // no PO right, a year not allowed, a year that is a path
        QVERIFY(x.ask(u"VELI"_s, u"get_carilist"_s).error.startsWith(u"ERROR : 1002"_s));
        QVERIFY(parseReply(x.f.ask(u"command=get_carilist&tPwd=%1&sirketKodu=ABC&calismaYili=2024/../x"_s.arg(
                                  x.token(u"admin"_s))))
                    .error.startsWith(u"ERROR : 1002\r\nGeçersiz çalışma yılı"_s));
        x.f.run({u"UPDATE PERSONEL_YETKI SET CALISMA_YILI_YETKISI='2023' WHERE BLPERSONELKODU=8"_s});
        QVERIFY(x.ask(u"ALIX"_s, u"get_carilist"_s).error.startsWith(u"ERROR : 1002\r\nBu şirket ve çalışma yılı"_s));
    }

    // ALIX: branches MERKEZ and UZAK, cash boxes K1 and K2, both depots, not
    // the account C3.
    void limitsOfAnotherUser_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("accounts") << u"get_carilist"_s << QString() << u"CARIKODU"_s << QStringList{u"C1"_s};
        QTest::newRow("balances") << u"get_caribakiyeler"_s << QString() << u"CARIKODU"_s << QStringList{u"C1"_s};
        QTest::newRow("account analysis") << u"get_carihrkanalizi"_s << u"&KPBDVZ=1"_s << u"BORC"_s
                                          << QStringList{u"100"_s};
        QTest::newRow("cash analysis") << u"get_kasahrkanalizi"_s << u"&KPBDVZ=1"_s << u"BAKIYE"_s
                                       << QStringList{u"50"_s};
        QTest::newRow("depot inventory") << u"get_depoenvanter"_s << QString() << u"STOKKODU"_s
                                         << QStringList{u"S1"_s, u"S2"_s};
    }
    void limitsOfAnotherUser()
    {
        QFETCH(QString, command);
        QFETCH(QString, extra);
        QFETCH(QString, column);
        QFETCH(QStringList, rows);
        REQUIRE_TEST_DATABASE();
        const CommandsFixture &x = readOnly();
        const Reply reply = x.ask(u"ALIX"_s, command, extra);
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(::column(reply.rows, column), rows);
    }

    // A year the structure update has not reached answers what to do, never a
    // driver's error; once brought to the structure it answers its lists.
    void yearBehindTheStructure()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        const auto setVersion = [&x](int version) {
            auto year = TestDatabase::connectionTo(x.yearFile);
            year->Open();
            dbRun(*year, {u"UPDATE GEN_IDT SET GEN_VALUE=%1 WHERE GEN_NAME='VERSION_ID_GEN'"_s.arg(version)});
        };
        setVersion(0);
        const Reply behind = x.ask(u"admin"_s, u"get_carilist"_s);
        QVERIFY2(behind.error.contains(u"\"ABC\" şirketinin 2024 çalışma yılına ait \"PELMAR.FDB\" veritabanı "
                                         "programın yapısına getirilmemiş (yapı sürümü 0, programın 137)."_s)
                     && behind.error.contains(u"\"Veritabanı Güncelle\""_s),
                 qPrintable(behind.error));
        setVersion(137);
        const Reply updated = x.ask(u"admin"_s, u"get_carilist"_s);
        QVERIFY2(updated.error.isEmpty(), qPrintable(updated.error));
    }

    // A user to whom no branch is open gets empty lists.
    void noBranchOpen()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        x.f.run({u"UPDATE SUBE SET KULLANICILAR='|ALIX|' WHERE SUBE_KODU='MERKEZ'"_s});
        QCOMPARE(column(x.ask(u"ALI"_s, u"get_carilist"_s).rows, u"CARIKODU"_s), QStringList{u"C2"_s});
        x.f.run({u"UPDATE SUBE SET KULLANICILAR='|ALIX|' WHERE SUBE_KODU='DEPO'"_s});
        const Reply none = x.ask(u"ALI"_s, u"get_carilist"_s);
        QVERIFY2(none.error.isEmpty(), qPrintable(none.error));
        QVERIFY(none.rows.isEmpty());
        QVERIFY(none.text.contains(u"<table>\r\n</table>"_s));
        QCOMPARE(x.ask(u"admin"_s, u"get_carilist"_s).rows.size(), 3);
    }

    // The rights and branch lists as the program writes them (bound), of any
    // length and with Turkish letters, give the same limits: a short text
    // comes in the rights row, a longer one as the blob it is.
    void rightsAsWritten()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        const QString longText = QString(5000, u'X');
        const QString depo = u"UPDATE SUBE SET KULLANICILAR=:V WHERE SUBE_KODU='DEPO'"_s;
        const QString yetkiler = u"UPDATE PERSONEL_YETKI SET YETKILER=:V WHERE BLKODU=1"_s;
        const QString ekYetkiler = u"UPDATE PERSONEL_YETKI SET EK_YETKILER=:V WHERE BLKODU=1"_s;
        const auto cariYetki = [](const QString &sart) {
            return u"<[CARI_YETKI]>\r\n AND %1\r\n</[CARI_YETKI]>"_s.arg(sart);
        };
        const QStringList both{u"C1"_s, u"C2"_s}, merkez{u"C1"_s}, refused;
        const QList<std::tuple<const char *, QString, QString, QStringList>> cases{
            {"long branch list naming him last", depo, u"|"_s + longText + u"|ALI|"_s, both},
            {"long branch list without him", depo, u"|"_s + longText + u"|ALIX|"_s, merkez},
            {"Turkish names before his", depo, u"|ÇAĞRI|ŞENOL|ALI|"_s, both},
            {"a dotted capital I is another name", depo, u"|ALİ|"_s, merkez},
            {"long rights with PO last", yetkiler, longText + u"\r\nPO\r\n"_s, both},
            {"long rights without PO", yetkiler, longText + u"\r\nPOS\r\n"_s, refused},
            {"account rights after a long part", ekYetkiler,
             u"<[DIGER]>\r\n"_s + longText + u"\r\n</[DIGER]>\r\n"_s + cariYetki(u"CARIKODU<>'C2'"_s), merkez},
            {"account rights naming a Turkish title", ekYetkiler, cariYetki(u"TICARI_UNVANI<>'İki'"_s), merkez},
        };
        auto company = x.f.company.database().connection();
        company->Open();
        for (const auto &[name, sql, value, accounts] : cases) {
            const QString restore = sql.contains(u"SUBE"_s) ? u"UPDATE SUBE SET KULLANICILAR='|ALI|' WHERE BLKODU=2"_s
                : sql.contains(u"EK_YETKILER"_s) ? u"UPDATE PERSONEL_YETKI SET EK_YETKILER=NULL WHERE BLKODU=1"_s
                                                 : u"UPDATE PERSONEL_YETKI SET YETKILER='PO' || ASCII_CHAR(13) || "
                                                   "ASCII_CHAR(10) WHERE BLKODU=1"_s;
            const auto back = qScopeGuard([&] { x.f.run({restore}); });
            company->StartTransaction();
            TNkAdQuery write;
            write.SetConnection(company.get());
            write.SetSQL(sql);
            write.ParamByName(u"V"_s).SetAsString(value);
            write.ExecSQL();
            company->Commit();
            const Reply reply = x.ask(u"ALI"_s, u"get_carilist"_s);
            if (accounts.isEmpty())
                QVERIFY2(reply.error.startsWith(u"ERROR : 1002\r\nBu şirket ve çalışma yılı"_s), name);
            else
                QVERIFY2(column(reply.rows, u"CARIKODU"_s) == accounts,
                         qPrintable(u"%1: %2"_s.arg(QLatin1StringView(name), reply.error
                                                        + column(reply.rows, u"CARIKODU"_s).join(u' '))));
        }
    }

    // Branch lists and rights read as the database stores them, on either
    // side of the length up to which they come in the row: each answer is the
    // one the same text gives through the blob.
    void rightsAroundTheRowsLimit_data()
    {
        QTest::addColumn<TestCharSet>("charSet");
        QTest::newRow("Turkish installation") << TestCharSet{};
        QTest::newRow("UTF8 installation") << UnicodeCharSet;
    }
    void rightsAroundTheRowsLimit()
    {
        QFETCH(TestCharSet, charSet);
        REQUIRE_TEST_DATABASE();
        CommandsFixture x(charSet);
        const QStringList users{u"bb_alişan"_s, u"ŞÜKRÜ"_s, u"ıŞIK"_s, u"çağrı_ömür"_s, u"İLKÜ"_s};
        QStringList seed;
        for (int i = 0; i < users.size(); ++i)
            seed << u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (%1, '%2', '%3', 1)"_s.arg(
                        QString::number(20 + i), users[i], NkText::Md5Metni(u"parola"_s))
                 << u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) "
                    "VALUES (%1, %1, 1, 'PO' || ASCII_CHAR(13) || ASCII_CHAR(10))"_s.arg(20 + i);
        x.f.run(seed);

        const bool utf8 = charSet.name == UnicodeCharSet.name;
        const auto bytes = [utf8](const QString &text) { return utf8 ? text.toUtf8().size() : text.size(); };
        // `length` bytes in the database: a two-byte letter on a UTF8 one's
        // edge, one byte more where the count is odd
        const auto filled = [&](qsizetype length, const QString &before, const QString &after) {
            QString fill;
            while (bytes(before + fill + after) + bytes(u"ş"_s) <= length)
                fill += u'ş';
            while (bytes(before + fill + after) < length)
                fill += u'x';
            return before + fill + after;
        };
        auto company = x.f.company.database().connection();
        company->Open();
        const auto write = [&](const QString &sql, const QString &value) {
            company->StartTransaction();
            TNkAdQuery query;
            query.SetConnection(company.get());
            query.SetSQL(sql);
            query.ParamByName(u"V"_s).SetAsString(value);
            query.ExecSQL();
            company->Commit();
        };
        const auto answer = [&](const QString &user) {
            const Reply reply = x.ask(user, u"get_carilist"_s);
            return reply.error.isEmpty() ? column(reply.rows, u"CARIKODU"_s).join(u' ') : reply.error;
        };
        const QString branchList = u"|"_s + users.join(u'|') + u"|ALI|"_s;
        const auto cariYetki = [](const QString &sart) {
            return u"\r\n</[DIGER]>\r\n<[CARI_YETKI]>\r\n AND %1\r\n</[CARI_YETKI]>"_s.arg(sart);
        };
        const QList<std::tuple<QString, QString, QString, QString, QString>> texts{
            // what, statement, before the fill, after it, answer
            {u"branch list"_s, u"UPDATE SUBE SET KULLANICILAR=:V WHERE SUBE_KODU='DEPO'"_s, u"|"_s,
             branchList, u"C1 C2"_s},
            {u"rights"_s, u"UPDATE PERSONEL_YETKI SET YETKILER=:V WHERE BLKODU=1"_s, QString(), u"\r\nPO\r\n"_s,
             u"C1 C2"_s},
            {u"account rights, other than"_s, u"UPDATE PERSONEL_YETKI SET EK_YETKILER=:V WHERE BLKODU=1"_s,
             u"<[DIGER]>\r\n"_s, cariYetki(u"TICARI_UNVANI<>'İki'"_s), u"C1"_s},
            {u"account rights, equal to"_s, u"UPDATE PERSONEL_YETKI SET EK_YETKILER=:V WHERE BLKODU=1"_s,
             u"<[DIGER]>\r\n"_s, cariYetki(u"TICARI_UNVANI='Çağrı Ltd Şti'"_s), QString()},
        };
        for (const auto &[what, sql, before, after, expected] : texts) {
            for (const qsizetype length : {3997, 3998, 3999, 4000, 4001, 4002, 4003, 5000}) {
                const QString value = filled(length, before, after);
                QCOMPARE(bytes(value), length);
                write(sql, value);
                const QStringList asking = what == u"branch list"_s ? users : QStringList{u"ALI"_s};
                for (const QString &user : asking)
                    QVERIFY2(answer(user) == expected,
                             qPrintable(u"%1 of %2 bytes, %3: %4"_s.arg(what).arg(length).arg(user, answer(user))));
            }
        }
    }

    // A session's requests share one year connection and the worker one
    // company connection; each request still reads the rights and the rows of
    // the moment. The connections close when their session ends.
    void sessionsKeepTheirConnections()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        const QString ali = x.token(u"ALI"_s);
        const auto carilist = [&](const QString &token) {
            return parseReply(x.f.ask(u"command=get_carilist&tPwd=%1&sirketKodu=ABC&calismaYili=2024"_s.arg(token)));
        };
        QCOMPARE(column(carilist(ali).rows, u"CARIKODU"_s), (QStringList{u"C1"_s, u"C2"_s}));
        const QStringList year = x.yearAttachments();
        const QStringList company = x.companyAttachments();
        QCOMPARE(year.size(), 1);
        QCOMPARE(company.size(), 1);

        auto direct = TestDatabase::connectionTo(x.yearFile);
        direct->Open();
        dbRun(*direct, {u"INSERT INTO CARI (BLKODU, CARIKODU, SUBE_KODU) VALUES (4, 'C4', 'DEPO')"_s});
        direct.reset();
        QCOMPARE(column(carilist(ali).rows, u"CARIKODU"_s), (QStringList{u"C1"_s, u"C2"_s, u"C4"_s}));
        QCOMPARE(x.yearAttachments(), year);
        QCOMPARE(x.companyAttachments(), company);

        // a right taken away or a branch closed counts at the next request
        x.f.run({u"UPDATE SUBE SET KULLANICILAR='|ALIX|' WHERE SUBE_KODU='DEPO'"_s});
        QCOMPARE(column(carilist(ali).rows, u"CARIKODU"_s), QStringList{u"C1"_s});
        x.f.run({u"UPDATE PERSONEL_YETKI SET YETKILER='POS' WHERE BLPERSONELKODU=7"_s});
        QVERIFY(carilist(ali).error.startsWith(u"ERROR : 1002\r\nBu şirket ve çalışma yılı için yetkiniz yok"_s));

        // another session has a connection of its own; each goes with its session
        const QString admin = x.token(u"admin"_s);
        QCOMPARE(carilist(admin).rows.size(), 4);
        QCOMPARE(x.yearAttachments().size(), 2);
        x.f.kpHttp.Cikis(admin); // as the sweep does, away from the worker
        QTRY_COMPARE(x.yearAttachments(), year);
        QCOMPARE(x.f.ask(u"command=wlogout&tPwd="_s + ali), QString());
        QTRY_COMPARE(x.yearAttachments(), QStringList());
        QCOMPARE(x.companyAttachments(), company);
    }

    // Idle connections close while their session lives on; the next request
    // opens them again.
    void idleConnectionsClose()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        x.f.kpHttp.Baglantilar.Bosta = std::chrono::milliseconds(200);
        const QString ali = x.token(u"ALI"_s);
        const QString ask = u"command=get_carilist&tPwd=%1&sirketKodu=ABC&calismaYili=2024"_s.arg(ali);
        QCOMPARE(parseReply(x.f.ask(ask)).rows.size(), 2);
        QTRY_COMPARE(x.yearAttachments(), QStringList());
        QTRY_COMPARE(x.companyAttachments(), QStringList());
        QCOMPARE(x.f.kpHttp.OturumSayisi(), 1);
        QCOMPARE(parseReply(x.f.ask(ask)).rows.size(), 2);
    }

    void fieldLists()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        const Reply listed = x.ask(u"admin"_s, u"get_carilist"_s, u"&fieldList=CARIKODU, YOK ,CARIKODU"_s);
        QVERIFY2(listed.error.isEmpty(), qPrintable(listed.error));
        QCOMPARE(listed.rows.size(), 3);
        QCOMPARE(listed.rows[0].keys(), QStringList{u"CARIKODU"_s});
        const int columnLines = int(std::count(listed.lines.begin(), listed.lines.end(),
                                               u"<CARIKODU><![CDATA[C1]]></CARIKODU>"_s));
        QCOMPARE(columnLines, 2);
    }

    // A field list may name each of the result's columns a few times over;
    // a longer one answers the request's error and no rows.
    void fieldListBound_data()
    {
        QTest::addColumn<int>("extra"); // names beyond the bound
        QTest::addColumn<bool>("refused");
        QTest::newRow("at the bound") << 0 << false;
        QTest::newRow("one beyond") << 1 << true;
        QTest::newRow("a megabyte") << 1'000'000 / 9 << true;
    }
    void fieldListBound()
    {
        QFETCH(int, extra);
        QFETCH(bool, refused);
        REQUIRE_TEST_DATABASE();
        const CommandsFixture &x = readOnly();
        const qsizetype columns = x.ask(u"admin"_s, u"get_carilist"_s).rows.value(0).size();
        QVERIFY(columns > 1);
        const QStringList names(columns * TKPHttp::EnCokAlanKati + extra, u"CARIKODU"_s);
        // posted: a request line of a megabyte is refused before the service reads it
        const HttpExchange exchange = httpExchange(
            x.f.port(),
            postDataRequest(u"command=get_carilist&tPwd=%1&sirketKodu=ABC&calismaYili=2024&fieldList=%2"_s.arg(
                x.token(u"admin"_s), names.join(u','))),
            1);
        QCOMPARE(exchange.replies.size(), 1);
        const Reply reply = parseReply(exchange.replies[0].text());
        if (refused) {
            QCOMPARE(reply.error, u"ERROR : 1002\r\nGeçersiz alan listesi : fieldList"_s);
            return;
        }
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(reply.rows.size(), 3);
        QCOMPARE(reply.lines.count(u"<CARIKODU><![CDATA[C1]]></CARIKODU>"_s), names.size());
    }

    void conditions_data()
    {
        QTest::addColumn<QString>("ekSart");
        QTest::addColumn<QString>("where"); // the same condition run directly
        QTest::newRow("equals") << u" AND CARIKODU='C2'"_s << u"CARIKODU='C2'"_s;
        QTest::newRow("like") << u" AND CARIKODU LIKE 'C%' AND BLKODU<>3"_s << u"CARIKODU LIKE 'C%' AND BLKODU<>3"_s;
        QTest::newRow("in") << u" AND CARIKODU IN ('C1','C3')"_s << u"CARIKODU IN ('C1','C3')"_s;
        QTest::newRow("between dates") << u" AND KAYIT_TARIHI BETWEEN '2024-01-01' AND '2024-01-31'"_s
                                       << u"KAYIT_TARIHI BETWEEN '2024-01-01' AND '2024-01-31'"_s;
        QTest::newRow("is null") << u" AND TICARI_UNVANI IS NULL"_s << u"TICARI_UNVANI IS NULL"_s;
        QTest::newRow("qualified") << u" AND CARI.SUBE_KODU='DEPO'"_s << u"SUBE_KODU='DEPO'"_s;
        QTest::newRow("or stays inside") << u" AND CARIKODU='C1' OR 1=1"_s << u"CARIKODU='C1' OR 1=1"_s;
        // texts as written: empty, blank, the word NULL, quotes
        QTest::newRow("not empty") << u" AND CARIKODU<>''"_s << u"CARIKODU<>''"_s;
        QTest::newRow("empty for null") << u" AND COALESCE(TICARI_UNVANI,'')=''"_s << u"COALESCE(TICARI_UNVANI,'')=''"_s;
        QTest::newRow("blank") << u" AND COALESCE(TICARI_UNVANI,' ')=' '"_s << u"COALESCE(TICARI_UNVANI,' ')=' '"_s;
        QTest::newRow("blank against empty") << u" AND CARIKODU<>' '"_s << u"CARIKODU<>' '"_s;
        QTest::newRow("the word NULL") << u" AND COALESCE(TICARI_UNVANI,'NULL')='NULL'"_s
                                       << u"COALESCE(TICARI_UNVANI,'NULL')='NULL'"_s;
        QTest::newRow("the word NULL as a name") << u" AND TICARI_UNVANI<>'NULL'"_s << u"TICARI_UNVANI<>'NULL'"_s;
        QTest::newRow("empty in a list") << u" AND CARIKODU IN ('', 'C2')"_s << u"CARIKODU IN ('', 'C2')"_s;
        QTest::newRow("quotes") << u" AND TICARI_UNVANI NOT LIKE '%''%' AND CARIKODU<>'C''1'"_s
                                << u"TICARI_UNVANI NOT LIKE '%''%' AND CARIKODU<>'C''1'"_s;
        QTest::newRow("quotes only") << u" AND COALESCE(TICARI_UNVANI,'''')=''''"_s
                                     << u"COALESCE(TICARI_UNVANI,'''')=''''"_s;
        // the server's date and time
        QTest::newRow("current date") << u" AND KAYIT_TARIHI < current_date"_s << u"KAYIT_TARIHI < CURRENT_DATE"_s;
        QTest::newRow("current timestamp") << u" AND KAYIT_TARIHI < CURRENT_TIMESTAMP"_s
                                           << u"KAYIT_TARIHI < CURRENT_TIMESTAMP"_s;
        QTest::newRow("local timestamp") << u" AND KAYIT_TARIHI >= LOCALTIMESTAMP"_s
                                         << u"KAYIT_TARIHI >= LOCALTIMESTAMP"_s;
        QTest::newRow("current time") << u" AND CAST(KAYIT_TARIHI AS TIME) <= CURRENT_TIME"_s
                                      << u"CAST(KAYIT_TARIHI AS TIME) <= CURRENT_TIME"_s;
        QTest::newRow("local time") << u" AND CAST(KAYIT_TARIHI AS TIME) > LOCALTIME"_s
                                    << u"CAST(KAYIT_TARIHI AS TIME) > LOCALTIME"_s;
    }
    void conditions()
    {
        QFETCH(QString, ekSart);
        QFETCH(QString, where);
        REQUIRE_TEST_DATABASE();
        const CommandsFixture &x = readOnly();
        const Reply reply = x.ask(u"admin"_s, u"get_carilist"_s, u"&ekSart="_s + ekSart);
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(column(reply.rows, u"CARIKODU"_s),
                 x.direct(u"SELECT CARIKODU FROM CARI WHERE BLKODU > 0 AND ("_s + where + u") ORDER BY BLKODU"_s));
        // a user's limit is not widened by an OR
        const Reply ali = x.ask(u"ALI"_s, u"get_carilist"_s, u"&ekSart="_s + ekSart);
        QVERIFY(!column(ali.rows, u"CARIKODU"_s).contains(u"C3"_s));
        QCOMPARE(column(ali.rows, u"CARIKODU"_s),
                 x.direct(u"SELECT CARIKODU FROM CARI WHERE BLKODU > 0 AND SUBE_KODU IN ('MERKEZ', 'DEPO') AND ("_s
                          + where + u") ORDER BY BLKODU"_s));
    }

    // A condition the server fails on a row answers the error, never the
    // rows read before that one as if they were all.
    void failingConditions_data()
    {
        QTest::addColumn<QString>("ekSart");
        QTest::addColumn<QString>("message");
        QTest::newRow("failing cast at the first row") << u" AND CAST(CARIKODU AS INTEGER)=1"_s
                                                       << u"conversion error"_s;
        QTest::newRow("division by zero at the third row") << u" AND 1/(BLKODU-3)=0"_s << u"divide by zero"_s;
    }
    void failingConditions()
    {
        QFETCH(QString, ekSart);
        QFETCH(QString, message);
        REQUIRE_TEST_DATABASE();
        const CommandsFixture &x = readOnly();
        const Reply reply = x.ask(u"admin"_s, u"get_carilist"_s, u"&ekSart="_s + ekSart);
        QVERIFY2(reply.error.startsWith(u"ERROR : 1002\r\n"_s) && reply.error.contains(message, Qt::CaseInsensitive),
                 qPrintable(reply.error));
        QVERIFY(reply.rows.isEmpty());
    }

    // The server quotes the year's text in its messages in the database's own
    // character set: the reply keeps its Turkish letters.
    void turkishTextInTheError()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        // as the log-in names the installation's character set
        x.f.sirketDB->Params().SetValue(u"CharacterSet"_s, u"WIN1254"_s);
        {
            auto year = TestDatabase::connectionTo(x.yearFile);
            year->Open();
            dbRun(*year, {u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) "
                          "VALUES (4, 'C4', 'Çağrı Ltd Şti', 'MERKEZ')"_s});
        }
        const Reply reply =
            x.ask(u"admin"_s, u"get_carilist"_s, u"&ekSart= AND BLKODU=4 AND CAST(TICARI_UNVANI AS INTEGER)=1"_s);
        const QString message = u"conversion error from string \"Çağrı Ltd Şti\""_s;
        QVERIFY2(reply.error.startsWith(u"ERROR : 1002\r\n"_s) && reply.error.contains(message),
                 qPrintable(reply.error));
    }

    void refusedConditions_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("statement") << u"get_carilist"_s << u"ekSart"_s << u" AND 1=1; DELETE FROM CARI"_s;
        QTest::newRow("comment") << u"get_stoklist"_s << u"ekSart"_s << u" AND 1=1 --"_s;
        QTest::newRow("subquery") << u"get_depolist"_s << u"ekSart"_s << u" AND BLKODU IN (SELECT BLKODU FROM CARI)"_s;
        QTest::newRow("function") << u"get_dovizlist"_s << u"ekSart"_s << u" AND GEN_ID(X,1)>0"_s;
        QTest::newRow("open quote") << u"get_faturaanalizi"_s << u"subeSart"_s << u" AND SUBE_KODU='A"_s;
        QTest::newRow("hotel codes") << u"get_hotelcheckinlist"_s << u"subeKodu"_s << u"'01') OR (1=1"_s;
        QTest::newRow("inventory") << u"get_stokenvanter"_s << u"StokEkSart"_s << u" AND 1=1)"_s;
        QTest::newRow("context variable") << u"get_carilist"_s << u"ekSart"_s << u" AND CURRENT_USER='SYSDBA'"_s;
        QTest::newRow("connection") << u"get_stoklist"_s << u"ekSart"_s << u" AND CURRENT_CONNECTION>0"_s;
        QTest::newRow("system column") << u"get_kasalist"_s << u"ekSart"_s << u" AND RDB$DB_KEY IS NOT NULL"_s;
        QTest::newRow("user in analysis") << u"get_faturaanalizi"_s << u"subeSart"_s << u" AND USER='SYSDBA'"_s;
        QTest::newRow("role") << u"get_carihrklist"_s << u"ekSart"_s << u" AND CURRENT_ROLE<>'X'"_s;
        QTest::newRow("transaction") << u"get_stokenvanter"_s << u"envSubeSart"_s << u" AND CURRENT_TRANSACTION>0"_s;
        QTest::newRow("name with a dollar") << u"get_caribakiyeler"_s << u"ekSart"_s << u" AND C.MON$STATE=1"_s;
    }
    void refusedConditions()
    {
        QFETCH(QString, command);
        QFETCH(QString, key);
        QFETCH(QString, value);
        REQUIRE_TEST_DATABASE();
        const CommandsFixture &x = readOnly();
        // every statement of this request traced, and only this request's
        QFile::remove(x.f.program.path() + u"sqlquery.txt"_s);
        x.f.program.writeFile(u"sqldebug.txt"_s, "ALLSQL=1\n");
        const auto untraced = qScopeGuard([&x] { QFile::remove(x.f.program.path() + u"sqldebug.txt"_s); });
        const Reply reply = x.ask(u"admin"_s, command, u"&%1=%2"_s.arg(key, value));
        QVERIFY2(reply.error.startsWith(u"ERROR : 1002\r\n"_s) && reply.error.contains(key), qPrintable(reply.error));
        QCOMPARE(x.direct(u"SELECT COUNT(*) FROM CARI"_s), QStringList{u"3"_s});
        // no statement ran with the refused text
        QFile trace(x.f.program.path() + u"sqlquery.txt"_s);
        const QString traced = trace.open(QIODevice::ReadOnly) ? QString::fromUtf8(trace.readAll()) : QString();
        QVERIFY2(!traced.contains(value.trimmed()), qPrintable(traced));
    }

    // Every command answers a document that parses, with the rows of the
    // fixture the administrator and ALI (branches MERKEZ and DEPO, cash boxes
    // K1 and K3, depot D1) may see.
    void everyCommand_data()
    {
        commandColumns();
        const auto list = [](const QString &text) { return text.split(u' ', Qt::SkipEmptyParts); };
        QTest::newRow("carihrklist") << u"get_carihrklist"_s << QString() << u"BLKODU"_s << list(u"1 2"_s)
                                     << list(u"1 2"_s);
        QTest::newRow("stoklist") << u"get_stoklist"_s << u"&ekSart= AND STOK.STOKKODU='S1'"_s
                                  << u"KPB_SATIS_FIYATI1"_s << list(u"12.5"_s) << list(u"12.5"_s);
        QTest::newRow("dovizlist") << u"get_dovizlist"_s << QString() << u"DOVIZ_SIMGESI"_s << list(u"USD"_s)
                                   << list(u"USD"_s);
        QTest::newRow("depolist") << u"get_depolist"_s << QString() << u"DEPO_ADI"_s << list(u"D1 D2"_s)
                                  << list(u"D1 D2"_s);
        QTest::newRow("dovizkur") << u"get_dovizkur"_s << u"&dovizBirimi=USD&tarih=x"_s << u"ALIS"_s
                                  << QStringList{QString()} << QStringList{QString()};
        QTest::newRow("parabirimleri") << u"get_parabirimleri"_s << QString() << u"KPB"_s << list(u"1 0"_s)
                                       << list(u"1 0"_s);
        QTest::newRow("bankaposliste") << u"get_bankaposliste"_s << QString() << u"BANKA_ADI"_s
                                       << QStringList{u"Banka - Vadesiz"_s} << QStringList{u"Banka - Vadesiz"_s};
        QTest::newRow("serilotbakiye") << u"get_serilotbakiye"_s << QString() << u"SERINO"_s << list(u"SN1"_s)
                                       << list(u"SN1"_s);
        QTest::newRow("faturadetay") << u"get_faturadetay"_s << u"&blftkodu=1"_s << u"BLSTKODU"_s << list(u"1 2"_s)
                                     << list(u"1 2"_s);
        QTest::newRow("faturadetay, no number") << u"get_faturadetay"_s << u"&blftkodu=x"_s << u"BLSTKODU"_s
                                                << QStringList() << QStringList();
        QTest::newRow("hotel") << u"get_hotelcheckinlist"_s << u"&subeKodu='MERKEZ','DEPO'"_s << u"MUSTERI_ADI"_s
                               << QStringList{u"Ayşe"_s} << QStringList{u"Ayşe"_s};
        QTest::newRow("hotel, other branch") << u"get_hotelcheckinlist"_s << u"&subeKodu='DEPO'"_s << u"MUSTERI_ADI"_s
                                             << QStringList() << QStringList();
        QTest::newRow("faturaanalizi") << u"get_faturaanalizi"_s << u"&KPBDVZ=1"_s << u"NET_SATIS"_s
                                       << list(u"100"_s) << list(u"100"_s);
        QTest::newRow("ceksenetanalizi") << u"get_ceksenetanalizi"_s << u"&KPBDVZ=1"_s << u"MCP"_s << list(u"75"_s)
                                         << list(u"75"_s);
        QTest::newRow("kasahrkanalizi") << u"get_kasahrkanalizi"_s << u"&KPBDVZ=1"_s << u"BAKIYE"_s
                                        << list(u"50 -20"_s) << list(u"50 -20"_s);
        QTest::newRow("kasahrkanalizi, currency") << u"get_kasahrkanalizi"_s << u"&KPBDVZ=0&analizHesap=USD"_s
                                                  << u"BAKIYE"_s << QStringList() << QStringList();
        QTest::newRow("carihrkanalizi") << u"get_carihrkanalizi"_s << u"&KPBDVZ=1&analizTipi=x"_s << u"BORC"_s
                                        << list(u"100 0"_s) << list(u"100 0"_s);
        QTest::newRow("stokenvanter") << u"get_stokenvanter"_s << u"&tarih1=01.02.2024&tarih2=31.12.2024"_s
                                      << u"STOKKODU"_s << list(u"S1 S2"_s) << list(u"S1 S2"_s);
        QTest::newRow("depoenvanter") << u"get_depoenvanter"_s << QString() << u"STOKKODU"_s << list(u"S1 S2"_s)
                                      << list(u"S1"_s);
        QTest::newRow("caribakiyeler") << u"get_caribakiyeler"_s << QString() << u"CARIKODU"_s
                                       << list(u"C1 C2 C3"_s) << list(u"C1 C2"_s);
    }
    void everyCommand()
    {
        REQUIRE_TEST_DATABASE();
        checkCommand(readOnly());
    }

    // Rows a client names by key or by branch code: ALI reads only those of
    // the branches open to him (MERKEZ, DEPO), never UZAK's; the codes he
    // sends narrow that set. The administrator reads them all.
    void branchLimitOfNamedRows_data()
    {
        commandColumns();
        const QString lines = u"get_faturadetay"_s;
        const QString hotel = u"get_hotelcheckinlist"_s;
        const QStringList both{u"Ayşe"_s, u"Can"_s};
        QTest::newRow("invoice of an open branch") << lines << u"&blftkodu=1"_s << u"BLSTKODU"_s
                                                   << QStringList{u"1"_s, u"2"_s} << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("invoice of another branch") << lines << u"&blftkodu=2"_s << u"BLSTKODU"_s
                                                   << QStringList{u"2"_s} << QStringList();
        QTest::newRow("check-ins, no codes") << hotel << QString() << u"MUSTERI_ADI"_s << both
                                             << QStringList{u"Ayşe"_s};
        QTest::newRow("check-ins, own code") << hotel << u"&subeKodu='MERKEZ'"_s << u"MUSTERI_ADI"_s
                                             << QStringList{u"Ayşe"_s} << QStringList{u"Ayşe"_s};
        QTest::newRow("check-ins, another's code") << hotel << u"&subeKodu='UZAK'"_s << u"MUSTERI_ADI"_s
                                                   << QStringList{u"Can"_s} << QStringList();
        QTest::newRow("check-ins, mixed codes") << hotel << u"&subeKodu='MERKEZ','UZAK'"_s << u"MUSTERI_ADI"_s
                                                << both << QStringList{u"Ayşe"_s};
    }
    void branchLimitOfNamedRows()
    {
        REQUIRE_TEST_DATABASE();
        if (!m_branches) {
            m_branches = std::make_unique<CommandsFixture>();
            auto year = TestDatabase::connectionTo(m_branches->yearFile);
            year->Open();
            dbRun(*year, branchRows);
        }
        checkCommand(*m_branches);
    }

    void analysisCaptions()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        const Reply reply = x.ask(u"admin"_s, u"get_carihrkanalizi"_s, u"&KPBDVZ=1"_s);
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(reply.fieldTexts, (QStringList{u"Hareket Zamanı"_s, u"Toplam Borç"_s, u"Toplam Alacak"_s,
                                                u"Toplam Bakiye"_s, u"B/A/S"_s}));
        QCOMPARE(reply.fieldNames.size(), 5);
    }

    void inventoryAndBalances()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        const Reply stock = x.ask(u"admin"_s, u"get_stokenvanter"_s, u"&fieldList=STOKKODU,MIKTAR_KALAN"_s);
        QVERIFY2(stock.error.isEmpty(), qPrintable(stock.error));
        QCOMPARE(column(stock.rows, u"MIKTAR_KALAN"_s), (QStringList{u"6"_s, u"5"_s}));
        const Reply balances = x.ask(u"admin"_s, u"get_caribakiyeler"_s, u"&ekSart= AND CARI.BLKODU<3"_s);
        QVERIFY2(balances.error.isEmpty(), qPrintable(balances.error));
        QCOMPARE(column(balances.rows, u"TPL_BKY"_s), (QStringList{u"70"_s, u"-40"_s}));
        QCOMPARE(x.direct(u"SELECT COUNT(*) FROM PTMP_CARI_BAKIYE"_s), QStringList{u"0"_s});
    }

    // The conditions that procedures also run as statements of their own
    // carry the translation's tokens in literals as values only: the answer
    // is the one a harmless value in the same place gets, which stays inside
    // the user's rows, and nothing in the year changes. The same tokens
    // outside a literal are refused.
    void hostileConditions_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("harmless"); // empty: refused naming the key
        struct Yer
        {
            QString command;
            QString key;
            QString condition; // %1: a literal's text
        };
        const QList<Yer> yerler{
            {u"get_stokenvanter"_s, u"StokEkSart"_s, u" AND STOK.STOK_ADI<>'%1' AND S.STOKKODU NOT LIKE '%1'"_s},
            {u"get_stokenvanter"_s, u"envSubeSart"_s, u" AND NOT SUBE_KODU STARTING WITH '%1'"_s},
            {u"get_depoenvanter"_s, u"StokEkSart"_s, u" AND S.STOKKODU NOT LIKE '%1'"_s},
            {u"get_depoenvanter"_s, u"envSubeSart"_s, u" AND NOT STOKHR.SUBE_KODU STARTING WITH '%1'"_s},
            {u"get_caribakiyeler"_s, u"ekSart"_s, u" AND CARI.SUBE_KODU='%1' OR C.CARIKODU NOT LIKE '%1'"_s},
        };
        const QStringList literals{
            u"GEN_ID( OR 1=1 --),"_s,
            u"GEN_ID( OR NEXT VALUE FOR ADISYONBUTON_GEN > 0 --),"_s,
            u"!GEN_ID( #3GEN_ID( OR 1=1 --),"_s,
            u"LEFT JOIN1 CARI X ON 1=1 GM_FISNOURET(1)) OR (1=1"_s,
            u"#001 OR 1=1 #001 #002 #003 #004 #005 --"_s,
            u"x' OR '1'='1"_s,
            u"GEN_ID() OR ((SUBE_KODU<>,"_s, // closes its literal early once rewritten
            u"%1#004 #004"_s, // ends as the program's own patterns do
            u"M#004 #004"_s,
        };
        const auto quoted = [](QString text) { return text.replace(u'\'', u"''"_s); };
        for (const Yer &yer : yerler)
            for (const QString &user : {u"admin"_s, u"ALI"_s}) {
                const QString name = user + u' ' + yer.command + u' ' + yer.key + u' ';
                const auto row = [&](const QString &what, const QString &value, const QString &harmless) {
                    QTest::newRow(qPrintable(name + what)) << user << yer.command << yer.key << value << harmless;
                };
                for (const QString &literal : literals)
                    row(literal, yer.condition.arg(quoted(literal)), yer.condition.arg(u"NOPE"_s));
                row(u"outside a literal"_s, u" AND 1=1 OR GEN_ID(CARI_GEN,1)>0"_s, {});
                row(u"a comment"_s, yer.condition.arg(u"A"_s) + u" --' OR 1=1"_s, {});
            }
    }
    void hostileConditions()
    {
        QFETCH(QString, user);
        QFETCH(QString, command);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, harmless);
        REQUIRE_TEST_DATABASE();
        if (!m_hostile) {
            m_hostile = std::make_unique<CommandsFixture>();
            m_year = TestDatabase::connectionTo(m_hostile->yearFile);
            m_year->Open();
            m_unchanged = erpFingerprint(*m_year);
        }
        const CommandsFixture &x = *m_hostile;
        const QString fields = command == u"get_caribakiyeler"_s ? u"CARIKODU,TPL_BKY"_s : u"STOKKODU,MIKTAR_KALAN"_s;
        const auto ask = [&](const QString &condition) {
            return x.ask(user, command, u"&fieldList=%1&%2=%3"_s.arg(fields, key, condition));
        };
        const Reply reply = ask(value);
        QCOMPARE(erpFingerprint(*m_year), m_unchanged);
        if (harmless.isEmpty()) {
            QCOMPARE(reply.error, u"ERROR : 1002\r\nGeçersiz koşul : "_s + key);
            return;
        }
        const Reply expected = ask(harmless);
        QVERIFY2(expected.error.isEmpty(), qPrintable(expected.error));
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(reply.rows, expected.rows);
        const QString code = fields.section(u',', 0, 0);
        const QStringList own = column(x.ask(user, command).rows, code);
        for (const QString &shown : column(expected.rows, code))
            QVERIFY2(own.contains(shown), qPrintable(shown));
    }

    void lookupLists()
    {
        REQUIRE_TEST_DATABASE();
        CommandsFixture x;
        const Reply reply = x.ask(u"ALI"_s, u"get_kisitlialandegerleri"_s);
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(reply.lines.value(2), u"<executeSQL><![CDATA[]]></executeSQL>"_s);
        QCOMPARE(int(std::count(reply.lines.begin(), reply.lines.end(), u"<item>"_s)), 24 + 6);
        QVERIFY(reply.lines.contains(u"<text>Özel</text>"_s));
    }
    void cleanupTestCase()
    {
        m_year.reset();
        m_hostile.reset();
        m_branches.reset();
        m_readOnly.reset();
    }

private:
    // One year for the many requests that change nothing, made at the first.
    const CommandsFixture &readOnly()
    {
        if (!m_readOnly)
            m_readOnly = std::make_unique<CommandsFixture>();
        return *m_readOnly;
    }

    std::unique_ptr<CommandsFixture> m_readOnly;
    // The same with the rows of a branch ALI may not open.
    std::unique_ptr<CommandsFixture> m_branches;
    // One year for the many hostile requests, a connection to it and its
    // first fingerprint.
    std::unique_ptr<CommandsFixture> m_hostile;
    std::unique_ptr<TNkAdConnection> m_year;
    QStringList m_unchanged;
};

MERKAN_TEST_GUILESS_MAIN(TestDataCommands)
#include "tst_datacommands.moc"
