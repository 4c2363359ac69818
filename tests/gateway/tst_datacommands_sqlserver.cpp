// The statements the query commands run on SQL Server, as its translation
// writes them: the dialect markers resolved, work tables with the request's
// suffix, client values bound.
#include "core/databases/YearStructure.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkTextEncodings.h"
#include "gateway/TKPHttp.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the text of the first executeSQL element in a reply. The lazy group stops at the first
// closing mark, and the dot also matches line breaks, so a statement written over several lines is
// taken whole. A reply without the element gives an empty string.
QString executeSql(const QString &reply)
{
    static const QRegularExpression element(u"<executeSQL><!\\[CDATA\\[(.*?)\\]\\]></executeSQL>"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
    return element.match(reply).captured(1);
}

// The data service with its connections on a recording SQL Server.
struct SqlServerService
{
    // Members are destroyed in reverse order, so kpHttp goes first, while the genel and sirket it
    // points to still exist, and the recording server goes last. Keep this order when adding
    // members.
    RecordingSqlServer server;
    TNkGenelCmp genel;
    TNkAdConnection sirket;
    TKPHttp kpHttp;

    // kpHttp receives the addresses of this object's own members, so a copy of the struct would
    // still point into the original. Each test function builds its own instance in place.
    SqlServerService()
    {
        genel.DatabaseType = dbtSQLServer;
        // statements() logs in with this same name and password, so the two places must change
        // together.
        genel.DBUserName = u"sa"_s;
        genel.DBPassword = u"secret"_s;
        sirket.SetDriverName(u"MSSQL"_s);
        sirket.Params().SetValue(u"Database"_s, u"MERKAN"_s);
        kpHttp.GenelCmp = &genel;
        kpHttp.SirketDB = &sirket;
        kpHttp.Yerlesim.databaseType = dbtSQLServer;
        kpHttp.PelmarDBAdi = u"PELMAR_%s"_s;
    }
    // The company ABC and its year 2024 at the program's structure, as each
    // request reads them.
    void sirketYili()
    {
        // Answers are keyed by a fragment of the statement, followed by the rows and, where given,
        // the column names in the same order as the row's values.
        server.answer(u"FROM SIRKET S LEFT JOIN SIRKET_YIL Y"_s, {{u"ABC"_s, 0, QString(), 2024}},
                      {u"SIRKETKODU"_s, u"VERIYOLU_KUL"_s, u"VERIYOLU"_s, u"CALISMA_YILI"_s});
        server.answer(u"PARA_SIMGESI FROM AYAR"_s, {{u"TL"_s}});
        // The version comes from the program itself rather than a fixed number, so the year stays
        // at the current structure when that version is raised.
        server.answer(u"GEN_NAME='VERSION_ID_GEN'"_s, {{nkProgramStructureVersion(NkYearModule::Erp)}});
    }
    // The reply of a command of the company's year; `extra` holds its keys joined by "&".
    QString ask(const QString &token, const QString &command, const QString &extra)
    {
        QString reply;
        // The extra keys are split at every "&": "blftkodu=2&ekSart=MIKTARI<>1" becomes two
        // entries after the company and year. A condition holding "&" itself would be cut in two.
        // An unknown command returns a text without an executeSQL element, which makes the
        // callers' checks fail.
        if (!kpHttp.Komut(command, kpHttp.SirketBaglantisi(), token,
                          {QStringList{u"sirketKodu=ABC"_s, u"calismaYili=2024"_s} + extra.split(u'&')}, reply))
            return u"no such command"_s;
        return reply;
    }
};

} // namespace

// Each data row runs against a fresh SqlServerService, so statements and bound values recorded for
// one row cannot satisfy the checks of another.
class TestDataCommandsSqlServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statements_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The quoted 'S1' is listed as absent because the literal must leave the statement;
        // statements() then looks for S1 among the bound values.
        QTest::newRow("stock list") << u"get_stoklist"_s << u"ekSart= AND STOK.STOKKODU='S1'"_s
                                    << QStringList{u"OUTER APPLY STOK_FIYATLARI_BUL"_s, u"S.STOKKODU"_s}
                                    << QStringList{u"JOIN1"_s, u"#003"_s, u"'S1'"_s};
        // The same number appears as the suffix of the global temporary table and as the USERID
        // filter, so the row checks that both agree.
        QTest::newRow("balances") << u"get_caribakiyeler"_s << u"ekSart= AND CARI.CARIKODU='C1'"_s
                                  << QStringList{u"FROM ##CARI_BAKIYE_900000000 BKY WHERE USERID=900000000"_s, u"C.CARIKODU"_s}
                                  << QStringList{u":PRM0"_s, u"'C1'"_s};
        // SQL Server limits rows with TOP, so FIRST must not survive the translation. The grouping
        // has to repeat the whole function call, since SQL Server does not accept a select alias
        // in GROUP BY.
        QTest::newRow("invoice analysis") << u"get_faturaanalizi"_s << u"KPBDVZ=1"_s
                                          << QStringList{u"TOP 1000000 dbo.ANALIZGUNBUL1(2,TARIHI) ANALIZ_ZAMANI"_s, u"GROUP BY dbo.ANALIZGUNBUL1(2,TARIHI)"_s}
                                          << QStringList{u"!002"_s, u"#002"_s, u"FIRST 1000000"_s};
    }
    void statements()
    {
        QFETCH(QString, command);
        QFETCH(QString, extra);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        SqlServerService service;
        service.sirketYili();
        // A successful login reply starts with "1&"; mid(2) drops those two characters and leaves
        // the token.
        const QString token = service.kpHttp.Giris(u"sa"_s, NkText::Md5Metni(u"secret"_s), 60, nullptr).mid(2);
        const QString reply = service.ask(token, command, extra);
        RecordingSqlServer &server = service.server;
        const QString sql = executeSql(reply);
        for (const QString &part : present)
            QVERIFY2(sql.contains(part), qPrintable(part + u" in "_s + sql));
        for (const QString &part : absent)
            QVERIFY2(!sql.contains(part), qPrintable(part + u" in "_s + sql));
        // the client's text reaches the server bound, never in the statement
        const QString value = QRegularExpression(u"'(.*)'"_s).match(extra).captured(1);
        // The value is whatever stands between the quotes of the request, S1 for the stock list.
        // The invoice analysis row has no quotes, so this check is skipped for it.
        if (!value.isEmpty()) {
            const QList<QVariantList> bound = server.boundValues();
            QVERIFY(std::any_of(bound.begin(), bound.end(),
                                [&](const QVariantList &values) { return values.contains(QVariant(value)); }));
        }
    }

    // An ordinary user's limits come first and the client's condition is
    // tested only inside them, in a form SQL Server evaluates in order.
    void limitedUser_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("where");
        // With BLKODU 3 the condition divides by zero; 2 gives -1 and 4 gives 1, both above -2.
        // SQL Server promises no order for the parts of an AND, so the limits are repeated inside
        // the outer CASE and the client's condition is reached only in its THEN. The lengths 6 and
        // 4 are those of MERKEZ and DEPO.
        QTest::newRow("accounts") << u"get_carilist"_s << u"ekSart=1/(BLKODU-3) > -2"_s
                                  << u"WHERE BLKODU > 0  AND SUBE_KODU IN (CAST(? AS VARCHAR(6)),CAST(? AS VARCHAR(4))) "
                                     u"AND CASE WHEN 1=1 AND SUBE_KODU IN (CAST(? AS VARCHAR(6)),CAST(? AS VARCHAR(4))) "
                                     u"THEN CASE WHEN 1=1 AND (((1 / (BLKODU - 3)) > (-2))) THEN 1 END END=1"_s;
        // Invoice lines are limited through the branch of their invoice, hence the EXISTS on
        // FATURA, written once beside the key and once inside the CASE.
        QTest::newRow("invoice lines") << u"get_faturadetay"_s << u"blftkodu=2&ekSart=MIKTARI<>1"_s
                                       << u"WHERE BLFTKODU = 2  AND EXISTS (SELECT 1 FROM FATURA F WHERE "
                                          u"F.BLKODU=FATURAHR.BLFTKODU AND F.SUBE_KODU IN (CAST(? AS VARCHAR(6)),"
                                          u"CAST(? AS VARCHAR(4)))) AND CASE WHEN 1=1 AND EXISTS (SELECT 1 FROM FATURA F "
                                          u"WHERE F.BLKODU=FATURAHR.BLFTKODU AND F.SUBE_KODU IN (CAST(? AS VARCHAR(6)),"
                                          u"CAST(? AS VARCHAR(4)))) THEN CASE WHEN 1=1 AND ((MIKTARI <> 1)) THEN 1 END "
                                          u"END=1 "_s;
        // the parts that cannot raise by the table's own columns stand beside the limits too
        QTest::newRow("keyed account")
            << u"get_carilist"_s << u"ekSart=BLKODU=123457 AND OFFLINE_GUID='{A}' AND 1/(BLKODU-3) > -2"_s
            << u"WHERE BLKODU > 0  AND SUBE_KODU IN (CAST(? AS VARCHAR(6)),CAST(? AS VARCHAR(4))) "
               u"AND ((BLKODU = 123457)) AND ((OFFLINE_GUID = CAST(? AS VARCHAR(3)))) "
               u"AND CASE WHEN 1=1 AND SUBE_KODU IN (CAST(? AS VARCHAR(6)),CAST(? AS VARCHAR(4))) "
               u"THEN CASE WHEN 1=1 AND ((((BLKODU = 123457) AND (OFFLINE_GUID = CAST(? AS VARCHAR(3)))) "
               u"AND ((1 / (BLKODU - 3)) > (-2)))) THEN 1 END END=1"_s;
        // 2147483648 is one more than the largest int, 2147483647, so the BLKODU comparison is not
        // placed beside the limits, while the OFFLINE_GUID one still is. The expected text stops
        // at the CASE, so what follows is not compared.
        QTest::newRow("beyond the column's range")
            << u"get_carilist"_s << u"ekSart=BLKODU=2147483648 AND OFFLINE_GUID<>''"_s
            << u"WHERE BLKODU > 0  AND SUBE_KODU IN (CAST(? AS VARCHAR(6)),CAST(? AS VARCHAR(4))) "
               u"AND ((OFFLINE_GUID <> CAST(? AS VARCHAR(1)))) AND CASE WHEN"_s;
    }
    void limitedUser()
    {
        QFETCH(QString, command);
        QFETCH(QString, extra);
        QFETCH(QString, where);
        SqlServerService service;
        RecordingSqlServer &server = service.server;
        server.answer(u"FROM PERSONEL WHERE AKTIF=1"_s, {{qint64(7)}});
        // the accounts' columns as the catalog describes them
        server.answer(u"FROM sys.objects"_s, {{qint64(581577110), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))}});
        // Each row gives name, type, character length, numeric precision and scale. The int type
        // given for BLKODU is what the out-of-range row depends on.
        server.answer(u"INFORMATION_SCHEMA.COLUMNS"_s,
                      {{u"BLKODU"_s, u"int"_s, QVariant(), 10, 0},
                       {u"OFFLINE_GUID"_s, u"varchar"_s, 38, QVariant(), QVariant()},
                       {u"SUBE_KODU"_s, u"varchar"_s, 20, QVariant(), QVariant()}});
        // the company's year and his rights row beside each branch of the company
        const QVariantList yetki{u"ABC"_s, 0, QString(), 2024, qint64(7), u"PO\r\n"_s, QString(), QString()};
        // The eight shared values plus three per branch match the eleven column names. MERKEZ
        // names no users and DEPO lists ALI, while UZAK lists only X, so two branches, and two
        // placeholders per list, remain for ALI.
        server.answer(u"LEFT JOIN SUBE B"_s,
                      {yetki + QVariantList{qint64(1), u"MERKEZ"_s, QVariant()},
                       yetki + QVariantList{qint64(2), u"DEPO"_s, u"|ALI|"_s},
                       yetki + QVariantList{qint64(3), u"UZAK"_s, u"|X|"_s}},
                      {u"SIRKETKODU"_s, u"VERIYOLU_KUL"_s, u"VERIYOLU"_s, u"CALISMA_YILI"_s, u"YETKI_PERSONEL"_s,
                       u"YETKILER"_s, u"CALISMA_YILI_YETKISI"_s, u"EK_YETKILER"_s,
                       u"SUBE_BLKODU"_s, u"SUBE_KODU"_s, u"KULLANICILAR"_s});
        service.sirketYili();
        const QString login = service.kpHttp.Giris(u"ALI"_s, NkText::Md5Metni(u"parola"_s), 60,
                                                   service.kpHttp.SirketBaglantisi());
        // Checked before mid(2) is used below, so a refused login fails here with its reply
        // instead of passing on a meaningless token.
        QVERIFY2(login.startsWith(u"1&"_s), qPrintable(login));
        const QString reply = service.ask(login.mid(2), command, extra);
        QVERIFY2(!executeSql(reply).isEmpty(), qPrintable(reply));
        const QStringList statements = server.statements();
        // Takes the first recorded statement that reads either table. The space after CARI keeps
        // out tables whose names merely begin with it, and "FROM FATURA F" in the limits does not
        // match FATURAHR.
        const auto run = std::find_if(statements.begin(), statements.end(),
                                      [&](const QString &sql) { return sql.contains(u"FROM CARI "_s)
                                                                    || sql.contains(u"FROM FATURAHR"_s); });
        // Must precede the next check, which dereferences the iterator.
        QVERIFY(run != statements.end());
        QVERIFY2(run->contains(where), qPrintable(*run));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file, not a
// header.
MERKAN_TEST_GUILESS_MAIN(TestDataCommandsSqlServer)
#include "tst_datacommands_sqlserver.moc"
