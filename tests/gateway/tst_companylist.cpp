// The company list for both kinds of user, and a request opening the ERP
// database of a company's year.
#include "core/NkErrors.h"
#include "core/databases/YearStructure.h"
#include "core/db/NkAdConnection.h"
#include "core/text/NkTextEncodings.h"
#include "tests/gateway/DataServiceFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Companies ABC (with "]]>" in its name), DEF, an inactive PAS and POS; the
// user ALI holds the right PO in ABC (years 2023 and 2025) and in POS (every
// year), in DEF only codes that start or end with PO.
QStringList listedCompanies(const QString &dataFolder)
{
    return {
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU) "
        "VALUES (1, 'ABC', 'Abc ]]> Ltd', 1, 1, '%1')"_s.arg(dataFolder),
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF) VALUES (2, 'DEF', 'Def', 1)"_s,
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF) VALUES (3, 'PAS', 'Pasif', 0)"_s,
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF) VALUES (4, 'POS', 'Pos', 1)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2025)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (2, 1, 2023)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (3, 1, 2024)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (4, 2, 2024)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (5, 3, 2024)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (6, 4, 2024)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (1, 1, 'MERKEZ', NULL)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (2, 1, 'DEPO', '|VELI|ALI|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (3, 1, 'UZAK', '|ALIX|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (4, 1, 'BOS', '')"_s,
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (7, 'ALI', '%1', 1)"_s.arg(
            NkText::Md5Metni(u"parola"_s)),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER, CALISMA_YILI_YETKISI) "
        "VALUES (1, 7, 1, 'PO_CARI' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'PO' || ASCII_CHAR(13) || ASCII_CHAR(10), "
        "'20245,2023,2025,')"_s,
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) "
        "VALUES (2, 7, 2, 'POS' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'XPO')"_s,
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (3, 7, 3, 'PO')"_s,
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (4, 7, 4, 'PO')"_s,
    };
}

struct Company
{
    QString code;
    QString name;
    QStringList years;
    QStringList branches;
};

QString document(const QList<Company> &list)
{
    QStringList lines{u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s, u"<sirketler>"_s};
    for (const Company &company : list) {
        lines << u"<sirket>"_s << u"<sirketKodu><![CDATA[%1]]></sirketKodu>"_s.arg(company.code)
              << u"<kisaAdi><![CDATA[%1]]></kisaAdi>"_s.arg(company.name) << u"<yillar>"_s;
        for (const QString &year : company.years)
            lines << u"<yil>%1</yil>"_s.arg(year);
        lines << u"</yillar>"_s << u"<subeler>"_s;
        for (const QString &branch : company.branches)
            lines << u"<sube><![CDATA[%1]]></sube>"_s.arg(branch);
        lines << u"</subeler>"_s << u"</sirket>"_s;
    }
    lines << u"</sirketler>"_s;
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

} // namespace

class TestCompanyList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listForBothKindsOfUser()
    {
        REQUIRE_TEST_DATABASE();
        DataServiceFixture f;
        f.run(listedCompanies(u"/nowhere"_s));
        const QString abc = u"Abc ]]]]><![CDATA[> Ltd"_s;
        QCOMPARE(f.ask(u"command=get_companylist&tPwd="_s + f.adminLogin()),
                 document({{u"ABC"_s, abc, {u"2023"_s, u"2024"_s, u"2025"_s},
                            {u"BOS"_s, u"DEPO"_s, u"MERKEZ"_s, u"UZAK"_s}},
                           {u"DEF"_s, u"Def"_s, {u"2024"_s}, {}},
                           {u"POS"_s, u"Pos"_s, {u"2024"_s}, {}}}));
        const QString ali = f.login(u"ALI"_s, NkText::Md5Metni(u"parola"_s));
        QCOMPARE(f.ask(u"command=GET_SIRKETLISTE&tPwd="_s + ali),
                 document({{u"ABC"_s, abc, {u"2023"_s, u"2025"_s}, {u"DEPO"_s, u"MERKEZ"_s}},
                           {u"POS"_s, u"Pos"_s, {u"2024"_s}, {}}}));
    }

    // Checks come before any path is built; the reason is the answer.
    void yearDatabaseChecks_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("reason");
        QTest::newRow("code with a slash") << true << u"A/B"_s << u"2024"_s << u"Şirket kodu"_s;
        QTest::newRow("code with dots") << true << u".."_s << u"2024"_s << u"Şirket kodu"_s;
        QTest::newRow("year not four digits") << true << u"ABC"_s << u"20x4"_s << u"Geçersiz çalışma yılı"_s;
        QTest::newRow("year with a path") << true << u"ABC"_s << u"2024/../x"_s << u"Geçersiz çalışma yılı"_s;
        QTest::newRow("unknown company") << true << u"XYZ"_s << u"2024"_s << u"Şirket bulunamadı"_s;
        QTest::newRow("year of no row") << true << u"ABC"_s << u"1999"_s << u"Çalışma yılı bulunamadı"_s;
        QTest::newRow("year of another company") << true << u"DEF"_s << u"2023"_s << u"Çalışma yılı bulunamadı"_s;
        QTest::newRow("user without PO") << false << u"DEF"_s << u"2024"_s << u"yetkiniz yok"_s;
        QTest::newRow("user, year not allowed") << false << u"ABC"_s << u"2024"_s << u"yetkiniz yok"_s;
    }
    void yearDatabaseChecks()
    {
        QFETCH(bool, admin);
        QFETCH(QString, code);
        QFETCH(QString, year);
        QFETCH(QString, reason);
        REQUIRE_TEST_DATABASE();
        DataServiceFixture f;
        f.run(listedCompanies(u"/nowhere"_s));
        TNkAdConnection *const request = f.kpHttp.SirketBaglantisi();
        const QString token = admin ? f.kpHttp.Giris(TestDatabase::user(), f.adminPassword(), 60, nullptr).mid(2)
                                    : f.kpHttp.Giris(u"ALI"_s, NkText::Md5Metni(u"parola"_s), 60, request).mid(2);
        const std::optional<AHttpPers> session = f.kpHttp.OturumBul(token);
        QVERIFY(session);
        try {
            f.kpHttp.SirketYilBaglan(code, year, request, *session);
            QFAIL("the request must be refused");
        } catch (const NkError &error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
    }

    // The year's ERP database made by the creation code opens for the request.
    void opensTheYearDatabase()
    {
        REQUIRE_TEST_DATABASE();
        DataServiceFixture f;
        ServerWritableFolder data{u"ds_"_s};
        writeFirebirdCreationArchive(f.program.path());
        const QString file = data.path + u"/ABC/2024/PELMAR.FDB"_s;
        openFolderToServer(data.path + u"/ABC/2024"_s, data.path);
        NkDatabaseCreator(testCreationSettings(f.program.path()))
            .VeritabaniOlustur(file, u"ABC"_s, u"2024"_s, u"pelmardb"_s, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s, {});
        const qint64 structure = nkProgramStructureVersion(NkYearModule::Erp);
        {
            // as the structure update leaves it
            auto created = TestDatabase::connectionTo(file);
            created->Open();
            dbRun(*created, {u"UPDATE GEN_IDT SET GEN_VALUE=%1 WHERE GEN_NAME='VERSION_ID_GEN'"_s.arg(structure)});
        }
        f.run(listedCompanies(data.path));

        TNkAdConnection *const request = f.kpHttp.SirketBaglantisi();
        const QString token = f.kpHttp.Giris(TestDatabase::user(), f.adminPassword(), 60, nullptr).mid(2);
        auto year = f.kpHttp.SirketYilBaglan(u"ABC"_s, u"2024"_s, request, *f.kpHttp.OturumBul(token));
        QVERIFY(year->Connected());
        QCOMPARE(year->Params().Value(u"Database"_s), file);
        QCOMPARE(dbScalar(*year, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toLongLong(), structure);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestCompanyList)
#include "tst_companylist.moc"
