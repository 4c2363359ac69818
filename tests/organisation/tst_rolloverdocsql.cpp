// The document, ledger, human-resources and attached-documents steps on SQL
// Server: their readings answered by script, each module's statement file as
// the server gets its lines.
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlNames.h"
#include "core/db/NkSqlTranslate.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkBelgeDevir.h"
#include "organisation/NkDevirKurallari.h"
#include "organisation/NkSirketDevir.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Scripts the readings that the document readers make before they write their statements. Each
// answer is tied to a piece of the SQL text, so a reader whose query is reworded stops matching
// and the expected lines change with it. Call it before the rollover runs.
void answerDocReadings(RecordingSqlServer &server)
{
    // Values and column names pair up by position: DOVIZ_KULLAN is 1, PARA_SIMGESI is TL, the
    // three precisions are 2 and CRBKY_ODEMEGUNU is 0. A column added to one list needs its
    // partner at the same place in the other.
    server.answer(u"FROM AYAR"_s, {{1, u"TL"_s, 2, 2, 2, 0}},
                  {u"DOVIZ_KULLAN"_s, u"PARA_SIMGESI"_s, u"MIKTAR_HASSASIYETI"_s, u"PARA_HASSASIYETI"_s,
                   u"DOVIZ_HASSASIYET"_s, u"CRBKY_ODEMEGUNU"_s});
    // serial number X of card 1 went out; its warranty ended in 2024
    server.answer(u"GROUP BY BLSTKODU,SERINO"_s, {{1, u"X"_s}}, {u"BLSTKODU"_s, u"SERINO"_s});
    // 1 March 2024 lies before the last transaction date of 31.12.2024, so the serial number is
    // due for removal. The pair read above, card 1 and X, comes back in the expected line DELETE
    // FROM SERI_NO WHERE BLSTKODU=1 AND SERINO='X'.
    server.answer(u"AS GARANTI FROM SERI_NO"_s, {{QDateTime(QDate(2024, 3, 1), QTime(0, 0))}}, {u"GARANTI"_s});
    // The number of change-log records whose table is not in the database. A test that wants
    // another number has to give its own answer ahead of this call, as replayOnSqlServer does with
    // 2.
    server.answer(u"FROM DEGISIM_LOG"_s, {{0}}, {u"SAYI"_s});
}

} // namespace

// A company on the recording server and the statement file of one module
// read through the rollover, its lines as SQL Server gets them.
class SqlServerSite
{
public:
    // The fixture is started first, then the connection gets its driver and parameters, and only
    // then is it opened, since Open() works from what was set before it. By this time the
    // recording server already exists, because members are built before the constructor body runs.
    SqlServerSite()
    {
        f.start();
        company.SetDriverName(u"MSSQL"_s);
        company.Params().SetValue(u"Server"_s, u"127.0.0.1"_s);
        company.Params().SetValue(u"Database"_s, u"SIRKET"_s);
        company.Open();
        f.genel.DBUserName = u"sa"_s;
    }

    // Builds a new environment at each call, but its genel and sirketDB point into this object.
    // The site therefore has to outlive the environment and every rollover made from it. The
    // caller may change the copy it gets, as replayOnSqlServer does with the layout, the master
    // connection and the modules.
    NkDevirOrtami environment()
    {
        NkDevirOrtami ortam;
        ortam.genel = &f.genel;
        ortam.sirketDB = &company;
        NkLayoutSettings layout;
        layout.databaseType = dbtSQLServer;
        ortam.layout = NkDatabaseLayout(layout);
        ortam.programDizini = f.programFolder.path();
        // The rollover leaves its statement file Devir.SQL in this folder, and written() reads it
        // back from there. The two must stay on the same path, or written() finds no file and
        // returns an empty list.
        ortam.geciciKlasor = f.programFolder.path();
        return ortam;
    }
    // Options not set here keep the defaults of NkDevirSecenekleri, and the expected statements
    // rest on them, for instance in the lists of states that orders, quotes and production orders
    // are filtered by. A changed default can therefore change the expected lines of these tests.
    static NkDevirSecenekleri options()
    {
        NkDevirSecenekleri options;
        options.Yil = 2025;
        // The last day whose records are dropped, and it counts in full. The dated deletes cut the
        // time off with DATEADD(DAY,DATEDIFF(DAY,0,column),0) before comparing, so a record of
        // 31.12.2024 17:30 becomes 31.12.2024 00:00 and still meets <='31.Dec.2024'. Compared with
        // its time, it would be later than the limit and stay.
        options.SonIslemTarihi = QDate(2024, 12, 31);
        options.Yedekle = false;
        return options;
    }
    // The source year is the one just before Yil in options(), so the pair describes the step from
    // 2024 to 2025. Both years show up in the ledger lines: the opening entry is dated
    // '1.Jan.2025' and its text names 2024.
    static NkDevirSirketi abc()
    {
        NkDevirSirketi sirket;
        sirket.BLKODU = 1;
        sirket.KODU = u"ABC"_s;
        sirket.KAYNAK_YIL = 2024;
        return sirket;
    }

    // The lines written, untranslated.
    QStringList written(const NkDevirModulu &module)
    {
        {
            // The block destroys the rollover before the file is opened below. Read inside the
            // block, the file could still be open for writing or lack its last lines.
            NkSirketDevir devir(environment(), options(), {module});
            // ModulOku only takes the module through its readers and fills the statement file; the
            // copying and replaying of a whole run belong to Calistir. That is why the tests built
            // on written() can judge the lines without a target year.
            devir.ModulOku(abc(), module);
        }
        // The name is joined straight onto the folder with no separator added here, so this has to
        // match the way the rollover puts its own path together from geciciKlasor.
        QFile file(f.programFolder.path() + u"Devir.SQL"_s);
        // A file that cannot be opened gives an empty list and not a failure, so the caller has to
        // notice it. erpDocumentLines checks for it outright, and in ledgerLines the lines would
        // be missing from the comparison.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        // The file holds one statement to a line, so splitting at line feeds gives whole
        // statements. Blank lines are skipped, and trimming also takes off a carriage return. A
        // statement that needs several lines on the server, such as the DECLARE, EXECUTE and
        // INSERT of the ledger, gets its line breaks only later, in translated().
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                lines << QString::fromUtf8(line).trimmed();
        return lines;
    }

    // Gives one result for each line, in the same order, so an index in the result is also the
    // index in the file. A translation that itself spans several lines remains a single entry of
    // the list.
    static QStringList translated(const QStringList &lines)
    {
        // Apart from the dialect the context keeps its defaults, so the translation depends on the
        // line alone and not on the connection or the fixture.
        NkTranslateContext sqlServer;
        sqlServer.dialect = NkDialect::SqlServer;
        QStringList result;
        for (const QString &line : lines)
            result << nkTranslateSql(line, sqlServer);
        return result;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // connection goes while the recording server is still there, and the fixture, which holds the
    // program folder and the settings, goes last.
    DataModuleFixture f;
    RecordingSqlServer server;
    TNkAdConnection company;
};

// The first two tests stop at the statement file: they read modules, translate the lines and
// compare them with full lists. The third takes one company through Calistir and looks at what the
// server received, in which order and with which bound values. Each test builds its own
// SqlServerSite, so no answers or recorded statements pass from one to another.
class TestRolloverDocSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Some tables in these lines belong to several kinds of document, and then a second condition
    // names the owner. HRK_ACIKLAMA is told apart by the first three characters of BAG_NO, 'SER'
    // for service lines and 'FAT' for invoice lines, and FATURA_ASORTI by MODUL. Without it, the
    // delete for one owner would also take the rows of the others, whose keys have no match in
    // that owner's table.
    void erpDocumentLines()
    {
        SqlServerSite site;
        answerDocReadings(site.server);
        // The readers are appended below and do not replace a list, so this starts from the set of
        // modules that has no readers yet. Readers already present would add their lines to the
        // file and upset the comparison.
        NkDevirModulu erp = nkBosDevirModulleri().first();
        // The file follows the order of this list. DegisimLogTemizle has to be last because its
        // batch is taken off the end below, and GenelTemizlik comes after the documents whose
        // leftovers it clears. The lambda copies the member pointer, as the loop variable is gone
        // by the time the reader runs.
        for (void (NkBelgeDevir::*step)() :
             {&NkBelgeDevir::ServisDevir, &NkBelgeDevir::SiparisDevir, &NkBelgeDevir::SeriNoDevir,
              &NkBelgeDevir::IrsaliyeDevir, &NkBelgeDevir::TeklifDevir, &NkBelgeDevir::CekSenetDevir,
              &NkBelgeDevir::DovizHareketDevir, &NkBelgeDevir::TupSuDevir, &NkBelgeDevir::BasitUretimDevir,
              &NkBelgeDevir::MrpDevir, &NkBelgeDevir::GenelTemizlik, &NkBelgeDevir::DegisimLogTemizle})
            erp.Okuyucular << [step](NkSirketDevir &d) { (NkBelgeDevir(d).*step)(); };
        QStringList written = site.written(erp);
        // Guards the takeLast() below, which must not be called on an empty list, and so reports
        // an unreadable or empty statement file as a plain failure.
        QVERIFY(!written.isEmpty());
        // the change-log batch reaches the server whole, untranslated
        QCOMPARE(written.takeLast(), NkBelgeDevir::DegisimLogIfadesi(true));
        // Within a document the order is part of the expectation: the master rows go first, then
        // the detail rows that count no master any more. For a dropped service record, SELECT
        // COUNT(*) FROM SERVIS gives 0 for its SERVISHR rows, 0 < 1 holds and they are deleted.
        // Run the other way round, the count would still be 1 and the rows would stay behind.
        // HRK_ACIKLAMA hangs on SERVISHR in turn, so it follows that table. In CEKI_LISTESI the
        // invoice key begins at the fifth character of BLMASKODU, hence the SUBSTRING.
        const QStringList expected{
            u"DELETE FROM SERVIS WHERE MUHASEBELENDI=1 AND DATEADD(DAY,DATEDIFF(DAY,0,GELIS_TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM SERVISHR WHERE (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=SERVISHR.BLMASKODU) < 1"_s,
            u"DELETE FROM SERVIS_FIS_ISLEMLERI WHERE (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=SERVIS_FIS_ISLEMLERI.BL"
            "MASKODU) < 1"_s,
            u"DELETE FROM SERVIS_FIS_PERSONEL WHERE (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=SERVIS_FIS_PERSONEL.BLSR"
            "KODU) < 1 AND COALESCE(MODUL, '')<>'SERVIS_ARAC'"_s,
            u"DELETE FROM SERVIS_KDV WHERE (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=SERVIS_KDV.BLMASKODU) < 1"_s,
            u"DELETE FROM SERVIS_KUR WHERE (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=SERVIS_KUR.BLMASKODU) < 1"_s,
            u"DELETE FROM SERVIS_SERINO WHERE (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=SERVIS_SERINO.BLSRKODU) < 1"_s,
            u"DELETE FROM SERVIS_DISMODUL WHERE (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=SERVIS_DISMODUL.BLSRVKODU) <"
            " 1"_s,
            u"DELETE FROM HRK_ACIKLAMA WHERE (SELECT COUNT(*) FROM SERVISHR WHERE BLKODU=HRK_ACIKLAMA.BLHRKODU) < 1 AN"
            "D SUBSTRING(BAG_NO ,1 ,3)='SER'"_s,
            u"DELETE FROM SERVIS_DISSRV WHERE (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=SERVIS_DISSRV.BLMASKODU) < 1"_s,
            u"DELETE FROM SIPARIS WHERE BLKODU > 0 AND SIPARIS_DURUMU NOT IN(1,5,6)  AND DATEADD(DAY,DATEDIFF(DAY,0,TA"
            "RIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM SIPARISHR WHERE (SELECT COUNT(*) FROM SIPARIS WHERE BLKODU=SIPARISHR.BLMASKODU) < 1"_s,
            u"DELETE FROM SIPARIS_KDV WHERE (SELECT COUNT(*) FROM SIPARIS WHERE BLKODU=SIPARIS_KDV.BLMASKODU) < 1"_s,
            u"DELETE FROM SIPARIS_KUR WHERE (SELECT COUNT(*) FROM SIPARIS WHERE BLKODU=SIPARIS_KUR.BLMASKODU) < 1"_s,
            u"DELETE FROM SIPARIS_SERINO WHERE (SELECT COUNT(*) FROM SIPARIS WHERE BLKODU=SIPARIS_SERINO.BLSPKODU) < 1"_s,
            u"DELETE FROM SIPARIS_TESLIM_DETAY WHERE (SELECT COUNT(*) FROM SIPARISHR WHERE BLKODU=SIPARIS_TESLIM_DETAY"
            ".SIPHRBLKODU) < 1 AND EK_MODUL IS NULL"_s,
            u"DELETE FROM SERI_NO WHERE BLSTKODU=1 AND SERINO='X'"_s,
            u"DELETE FROM IRSALIYE WHERE IRSALIYE_DURUMU IN (1,2) AND FATURALANDI=1  AND DATEADD(DAY,DATEDIFF(DAY,0,TA"
            "RIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM IRSALIYE WHERE IRSALIYE_DURUMU IN (3) AND TRS_HEDEF_DURUMU<>1  AND DATEADD(DAY,DATEDIFF(DAY,"
            "0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM IRSALIYEHR WHERE (SELECT COUNT(*) FROM IRSALIYE WHERE BLKODU=IRSALIYEHR.BLIRKODU) < 1"_s,
            u"DELETE FROM IRSALIYE_DISMODUL WHERE (SELECT COUNT(*) FROM IRSALIYE WHERE BLKODU=IRSALIYE_DISMODUL.BLIRKO"
            "DU) < 1"_s,
            u"DELETE FROM IRSALIYE_KDV WHERE (SELECT COUNT(*) FROM IRSALIYE WHERE BLKODU=IRSALIYE_KDV.BLIRKODU) < 1"_s,
            u"DELETE FROM IRSALIYE_KUR WHERE (SELECT COUNT(*) FROM IRSALIYE WHERE BLKODU=IRSALIYE_KUR.BLIRKODU) < 1"_s,
            u"DELETE FROM IRSALIYE_SERINO WHERE (SELECT COUNT(*) FROM IRSALIYE WHERE BLKODU=IRSALIYE_SERINO.BLIRKODU) "
            "< 1"_s,
            u"DELETE FROM TEKLIF WHERE BLKODU > 0 AND TEKLIF_DURUMU NOT IN(1,2)  AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI"
            "),0)<='31.Dec.2024'"_s,
            u"DELETE FROM TEKLIFHR WHERE (SELECT COUNT(*) FROM TEKLIF WHERE BLKODU=TEKLIFHR.BLTKKODU) < 1"_s,
            u"DELETE FROM TEKLIF_BILGI WHERE (SELECT COUNT(*) FROM TEKLIF WHERE BLKODU=TEKLIF_BILGI.BLTKKODU) < 1"_s,
            u"DELETE FROM TEKLIF_KDV WHERE (SELECT COUNT(*) FROM TEKLIF WHERE BLKODU=TEKLIF_KDV.BLTKKODU) < 1"_s,
            u"DELETE FROM TEKLIF_KUR WHERE (SELECT COUNT(*) FROM TEKLIF WHERE BLKODU=TEKLIF_KUR.BLTKKODU) < 1"_s,
            u"DELETE FROM TEKLIF_ODEME WHERE (SELECT COUNT(*) FROM TEKLIF WHERE BLKODU=TEKLIF_ODEME.BLTKKODU) < 1"_s,
            u"DELETE FROM CEK_SENET_BORDRO WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM CEK_SENET WHERE EVRAK_TURU IN(1,2) AND EVRAK_DURUMU NOT IN(11,21,12,16,22) AND COALESCE(TEMI"
            "NAT_MI,0)=0 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024' AND (CASE WHEN (EVRAK_DURUMU IN (14"
            ",24) AND CURRENT_TIMESTAMP-VADESI>=365) OR  (EVRAK_DURUMU NOT IN (14,24)) THEN 1 ELSE 0 END) = 1"_s,
            u"DELETE FROM CEK_SENET WHERE EVRAK_DURUMU IN(12,16,22) AND BANKA_DURUMU=2 AND COALESCE(TEMINAT_MI,0)=0 AN"
            "D DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM CEK_SENET WHERE EVRAK_TURU IN(3,4) AND EVRAK_DURUMU NOT IN(31,41) AND COALESCE(TEMINAT_MI,0)"
            "=0 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM CEK_SENET_DT WHERE (SELECT COUNT(*) FROM CEK_SENET WHERE BLKODU=CEK_SENET_DT.BLCSKODU) < 1"_s,
            u"DELETE FROM DOVIZ_HAREKET WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM TUPSU WHERE (SELECT COUNT(*) FROM TUPSU_DT WHERE BLMASKODU=TUPSU.BLKODU AND COALESCE(MUHASEB"
            "ELENDI,0)=0) <1 AND (SELECT COUNT(*) FROM TUPSU_DEGISIM WHERE BLMASKODU=TUPSU.BLKODU AND COALESCE(MUHASE"
            "BELENDI,0)=0) <1  AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM TUPSU_DT WHERE (SELECT COUNT(*) FROM TUPSU WHERE BLKODU=TUPSU_DT.BLMASKODU) < 1"_s,
            u"DELETE FROM TUPSU_DEGISIM WHERE (SELECT COUNT(*) FROM TUPSU WHERE BLKODU=TUPSU_DEGISIM.BLMASKODU) < 1"_s,
            u"DELETE FROM SIPARIS_TESLIM_DETAY WHERE (SELECT COUNT(*) FROM TUPSU WHERE BLKODU=SIPARIS_TESLIM_DETAY.BLS"
            "PKODU) < 1 AND EK_MODUL LIKE 'TUPSU%'"_s,
            u"DELETE FROM BASIT_URETIM WHERE RECETE_TIPI<>1  AND DATEADD(DAY,DATEDIFF(DAY,0,S_URETIM_TARIHI),0)<='31.D"
            "ec.2024'"_s,
            u"DELETE FROM BASIT_URETIM_PRC WHERE RECETE_TIPI<>1  AND DATEADD(DAY,DATEDIFF(DAY,0,URETIM_TARIHI),0)<='31"
            ".Dec.2024'"_s,
            u"DELETE FROM BASIT_URETIMHR WHERE (SELECT COUNT(*) FROM BASIT_URETIM WHERE BLKODU=BASIT_URETIMHR.BLMASKOD"
            "U) < 1"_s,
            u"DELETE FROM BASIT_URETIM_PRC_HEDEF WHERE (SELECT COUNT(*) FROM BASIT_URETIM_PRC WHERE BLKODU=BASIT_URETI"
            "M_PRC_HEDEF.BLMASKODU) < 1"_s,
            u"DELETE FROM BASIT_URETIM_PRC_KAYNAK WHERE (SELECT COUNT(*) FROM BASIT_URETIM_PRC WHERE BLKODU=BASIT_URET"
            "IM_PRC_KAYNAK.BLMASKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI WHERE DURUMU NOT IN (1,5,2,6)"_s,
            u"DELETE FROM MRP_EMIRLERI_DETAY WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI_DETAY."
            "BLMASKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_EKMALIYET WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI_EK"
            "MALIYET.BLMASKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_GANTT WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI_GANTT."
            "BLURKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_GANTT_DETAY WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI_"
            "GANTT_DETAY.BLURKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_GANTT_KZAMAN WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI"
            "_GANTT_KZAMAN.BLURKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_IS_EMRI WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI_IS_E"
            "MRI.BLURKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLER"
            "I_IS_EMRI_DETAY.BLURKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_KALITE WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI_KALIT"
            "E.BLURKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_KALITE_SONUCLAR WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRL"
            "ERI_KALITE_SONUCLAR.BLURKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_MAKINE WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI_MAKIN"
            "E.BLURKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_OPERASYON WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI_OP"
            "ERASYON.BLURKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_SIPARIS_DETAY WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLER"
            "I_SIPARIS_DETAY.BLMASKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_HURDA WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI_HURDA."
            "BLMASKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_HURDA_SONUC WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIRLERI_"
            "HURDA_SONUC.BLURKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_DETAY_ESLESTIRME WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=MRP_EMIR"
            "LERI_DETAY_ESLESTIRME.BLURKODU) < 1"_s,
            u"DELETE FROM MRP_MAKINE_BAKIM_HRK WHERE DURUMU=1"_s,
            u"DELETE FROM MRP_EMIRLERI_FASON WHERE DURUMU NOT IN (1,2,5)"_s,
            u"DELETE FROM MRP_EMIRLERI_FASON_GELEN WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI_FASON WHERE BLKODU=MRP_EMI"
            "RLERI_FASON_GELEN.BLMASKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_FASON_GIDEN WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI_FASON WHERE BLKODU=MRP_EMI"
            "RLERI_FASON_GIDEN.BLMASKODU) < 1"_s,
            u"DELETE FROM MRP_EMIRLERI_FASON_STOK WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI_FASON WHERE BLKODU=MRP_EMIR"
            "LERI_FASON_STOK.BLMASKODU) < 1"_s,
            u"DELETE FROM MRP_HAMMADDE_GIRIS WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,GELIS_TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM MRP_MESAI_TAKVIMI WHERE BASLAMA_TARIHI<=CURRENT_TIMESTAMP-180"_s,
            u"DELETE FROM CALLERID_LISTE WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM DOVIZ_BUROSU WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,ISLEM_TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM FATURA WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM FATURAHR WHERE (SELECT COUNT(*) FROM FATURA WHERE BLKODU=FATURAHR.BLFTKODU) < 1"_s,
            u"DELETE FROM FATURA_DISMODUL WHERE (SELECT COUNT(*) FROM FATURA WHERE BLKODU=FATURA_DISMODUL.BLFTKODU) < "
            "1"_s,
            u"DELETE FROM FATURA_KDV WHERE (SELECT COUNT(*) FROM FATURA WHERE BLKODU=FATURA_KDV.BLFTKODU) < 1"_s,
            u"DELETE FROM FATURA_KUR WHERE (SELECT COUNT(*) FROM FATURA WHERE BLKODU=FATURA_KUR.BLFTKODU) < 1"_s,
            u"DELETE FROM FATURA_SERINO WHERE (SELECT COUNT(*) FROM FATURA WHERE BLKODU=FATURA_SERINO.BLFTKODU) < 1"_s,
            u"DELETE FROM CEKI_LISTESI WHERE (SELECT COUNT(*) FROM FATURA WHERE BLKODU=SUBSTRING(CEKI_LISTESI.BLMASKOD"
            "U ,5 ,30)) < 1"_s,
            u"DELETE FROM FATURA_ASORTI WHERE (SELECT COUNT(*) FROM FATURA WHERE BLKODU=FATURA_ASORTI.BLMASKODU) < 1 A"
            "ND MODUL='FATURA'"_s,
            u"DELETE FROM FATURA_ASORTI WHERE (SELECT COUNT(*) FROM IRSALIYE WHERE BLKODU=FATURA_ASORTI.BLMASKODU) < 1"
            " AND MODUL='IRSALIYE'"_s,
            u"DELETE FROM FATURA_ASORTI WHERE (SELECT COUNT(*) FROM TEKLIF WHERE BLKODU=FATURA_ASORTI.BLMASKODU) < 1 A"
            "ND MODUL='TEKLIF'"_s,
            u"DELETE FROM FATURA_ASORTI WHERE (SELECT COUNT(*) FROM SIPARIS WHERE BLKODU=FATURA_ASORTI.BLMASKODU) < 1 "
            "AND MODUL='SIPARIS'"_s,
            u"DELETE FROM HRK_ACIKLAMA WHERE (SELECT COUNT(*) FROM FATURAHR WHERE BLKODU=HRK_ACIKLAMA.BLHRKODU) < 1 AN"
            "D SUBSTRING(BAG_NO ,1 ,3)='FAT'"_s,
            u"DELETE FROM HRK_ACIKLAMA WHERE (SELECT COUNT(*) FROM IRSALIYEHR WHERE BLKODU=HRK_ACIKLAMA.BLHRKODU) < 1 "
            "AND SUBSTRING(BAG_NO ,1 ,3)='IRS'"_s,
            u"DELETE FROM HRK_ACIKLAMA WHERE (SELECT COUNT(*) FROM TEKLIFHR WHERE BLKODU=HRK_ACIKLAMA.BLHRKODU) < 1 AN"
            "D SUBSTRING(BAG_NO ,1 ,3)='TEK'"_s,
            u"DELETE FROM HRK_ACIKLAMA WHERE (SELECT COUNT(*) FROM SIPARISHR WHERE BLKODU=HRK_ACIKLAMA.BLHRKODU) < 1 A"
            "ND SUBSTRING(BAG_NO ,1 ,3)='SIP'"_s,
            u"DELETE FROM BANKA_TATIL_DETAY WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM BANKA_TATIL WHERE (SELECT COUNT(*) FROM BANKA_TATIL_DETAY WHERE BLMASKODU=BANKA_TATIL.BLKODU"
            ") < 1"_s,
            u"DELETE FROM ADISYONFIS WHERE 1=1  AND DATEADD(DAY,DATEDIFF(DAY,0,KAPANISTARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM ADISYONHAREKET WHERE (SELECT COUNT(*) FROM ADISYONFIS WHERE BLKODU=ADISYONHAREKET.BLFISKODU)"
            " < 1"_s,
            u"DELETE FROM ADISYONHAREKETPRINT"_s,
            u"DELETE FROM ADISYON_MUTFAK"_s,
            u"DELETE FROM ADISYONODEME WHERE (SELECT COUNT(*) FROM ADISYONFIS WHERE BLKODU=ADISYONODEME.BLFISKODU) < 1"_s,
            u"DELETE FROM ADISYONMUTFAKPRINT"_s,
            u"DELETE FROM ADISYONCARIHR WHERE (SELECT COUNT(*) FROM ADISYONFIS WHERE BLKODU=ADISYONCARIHR.BLFISKODU) <"
            " 1"_s,
            u"DELETE FROM ADISYON_REZERVASYON WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,RZVTARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM ADISYON_REZERVASYON_MASA WHERE (SELECT COUNT(*) FROM ADISYON_REZERVASYON WHERE BLKODU=ADISYO"
            "N_REZERVASYON_MASA.BLRZVKODU) < 1"_s,
            u"DELETE FROM BEKLEME_LISTESI"_s,
            u"DELETE FROM STOK_DETAY_HAREKET WHERE (SELECT COUNT(*) FROM SIPARIS WHERE BLKODU=STOK_DETAY_HAREKET.BLMAS"
            "KODU) < 1 AND MODUL='SIPARIS'"_s,
            u"DELETE FROM STOK_DETAY_HAREKET WHERE (SELECT COUNT(*) FROM TEKLIF WHERE BLKODU=STOK_DETAY_HAREKET.BLMASK"
            "ODU) < 1 AND MODUL='TEKLIF'"_s,
            u"DELETE FROM FINANSAL_ANALIZ WHERE (ISLEM_TIPI = 0 OR (ISLEM_TIPI>0 AND ISLEM_TAMAM=1)) AND DATEADD(DAY,D"
            "ATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='USER_ID_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='ADISYONNO_GEN'"_s,
            u"DELETE FROM BANKAHR WHERE SILINDI=1"_s,
            u"DELETE FROM BANKAHR_GMDETAY WHERE (SELECT COUNT(*) FROM BANKAHR WHERE BLKODU=BANKAHR_GMDETAY.BLMASKODU) "
            "< 1"_s,
            u"DELETE FROM OTEL_REZERVASYON WHERE DURUMU IN (4,5,6)  AND DATEADD(DAY,DATEDIFF(DAY,0,GIRISTARIHI),0)<='3"
            "1.Dec.2024'"_s,
            u"DELETE FROM OTEL_REZERVASYON_EXTRAINDIRIM WHERE (SELECT COUNT(*) FROM OTEL_REZERVASYON WHERE BLKODU=OTEL"
            "_REZERVASYON_EXTRAINDIRIM.BLREZERVASYONKODU) < 1"_s,
            u"DELETE FROM OTEL_REZERVASYON_MUSTERI WHERE (SELECT COUNT(*) FROM OTEL_REZERVASYON WHERE BLKODU=OTEL_REZE"
            "RVASYON_MUSTERI.BLREZERVASYONKODU) < 1"_s,
            u"DELETE FROM OTEL_REZERVASYON_ODA WHERE (SELECT COUNT(*) FROM OTEL_REZERVASYON WHERE BLKODU=OTEL_REZERVAS"
            "YON_ODA.BLREZERVASYONKODU) < 1"_s,
            u"DELETE FROM OTEL_FOLIOHR WHERE (SELECT COUNT(*) FROM OTEL_REZERVASYON WHERE BLKODU=OTEL_FOLIOHR.BLREZERV"
            "ASYONKODU) < 1"_s,
            u"DELETE FROM OTEL_GRUP_REZERVASYON WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,CIKISTARIHI),0)<='31.Dec.2024"
            "'"_s,
            u"DELETE FROM OTEL_UYANDIRMA WHERE COALESCE(AKTIF,0)=0"_s,
            u"DELETE FROM OTEL_DEPHABER_HR WHERE COALESCE(AKTIF,0)=0"_s,
            u"DELETE FROM OTEL_KIMBILHR"_s,
            u"DELETE FROM OTEL_MESAJ WHERE COALESCE(AKTIF,0)=0"_s,
            u"DELETE FROM OTEL_SERVIS WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,DONUS_TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM MAIL_SMS_LOG WHERE (SELECT COUNT(*) FROM SIPARIS WHERE BLKODU=MAIL_SMS_LOG.BLMASKODU) < 1 AN"
            "D MODUL='SIPARIS_1'"_s,
            u"DELETE FROM MAIL_SMS_LOG WHERE (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=MAIL_SMS_LOG.BLMASKODU) < 1 AND"
            " MODUL='SERVIS_1'"_s,
            u"DELETE FROM MAIL_SMS_LOG WHERE (SELECT COUNT(*) FROM CARIHR WHERE BLKODU=MAIL_SMS_LOG.BLMASKODU) < 1 AND"
            " MODUL='CARIHR_PAZ1'"_s,
            u"DELETE FROM MAIL_SMS_LOG WHERE MODUL='CEKSEN_PAZ1'"_s,
            u"DELETE FROM MAIL_SMS_LOG WHERE (SELECT COUNT(*) FROM TAKSITHR WHERE BLKODU=MAIL_SMS_LOG.BLMASKODU) < 1 A"
            "ND MODUL IN ('TAKSIT_GECIKEN','TAKSIT_NORMAL')"_s,
            u"DELETE FROM MLYMUH_DONEM"_s,
            u"DELETE FROM MLYMUH_DAGITIM"_s,
            u"DELETE FROM MLYMUH_DAGITIM_DETAY"_s,
            u"DELETE FROM MMERKEZI_HR WHERE (SELECT COUNT(*) FROM FATURA WHERE BLKODU=MMERKEZI_HR.BLMASKODU) < 1 AND M"
            "ODUL_KODU='FATURA'"_s,
            u"DELETE FROM URETIM_SERILOT WHERE (SELECT COUNT(*) FROM BASIT_URETIM WHERE BLKODU=URETIM_SERILOT.BLURKODU"
            ") < 1 AND MODUL IN ('BURETIMNRM1','BURETIMNRM2','BURETIMPRC1','BURETIMPRC2')"_s,
            u"DELETE FROM URETIM_SERILOT WHERE (SELECT COUNT(*) FROM MRP_EMIRLERI WHERE BLKODU=URETIM_SERILOT.BLURKODU"
            ") < 1 AND MODUL IN ('MRP1','MRP2')"_s,
            u"UPDATE AYAR SET CRBKY_ILKISLEMTRH=NULL"_s,
            u"UPDATE BANKA_KREDI_KUL_DETAY SET TUTAR_ODENEN_DEVIR=COALESCE(TUTAR_ODENEN_DEVIR,0) + COALESCE(TUTAR_ODEN"
            "EN,0)"_s,
            u"DELETE FROM CARI_MANUEL_YASLANDIRMA WHERE (SELECT COUNT(*) FROM CARIHR WHERE BLKODU IN(CARI_MANUEL_YASLA"
            "NDIRMA.BLBRCKODU, CARI_MANUEL_YASLANDIRMA.BLALCKODU)) < 2"_s,
            u"DELETE FROM ROTA_PLANLAMA WHERE BLKODU > 0  AND DATEADD(DAY,DATEDIFF(DAY,0,DONUS_TARIHI),0)<='31.Dec.202"
            "3'"_s,
            u"DELETE FROM ROTA_HAREKET WHERE (SELECT COUNT(*) FROM ROTA_PLANLAMA WHERE BLKODU=ROTA_HAREKET.BLMASKODU) "
            "< 1"_s,
            u"DELETE FROM STOKDEPO_SAYIM WHERE DURUMU = 2"_s,
        };
        // Only the text is compared, so conditions on CURRENT_TIMESTAMP, like the 365 days since
        // VADESI or the 180 days of MRP_MESAI_TAKVIMI, need no fixed clock here. The lists must
        // agree in length, order and spacing, down to the double blanks in front of some AND
        // conditions.
        QCOMPARE(SqlServerSite::translated(written), expected);
    }

    // Reads three modules one after another on the same site and joins their lines into one list.
    // DELETE FROM BEYANNAMELER stands in it twice because both the general and the business ledger
    // clear a table of that name; it is not a line read twice.
    void ledgerLines()
    {
        SqlServerSite site;
        // The inventory type and the VAT carried over are read from AYAR. The 80.0 given here is
        // the VAT half of the opening entry that the business ledger writes for the new year.
        site.server.answer(u"FROM AYAR"_s, {{u"2"_s, 80.0, 2}},
                           {u"ENVANTER_TIPI"_s, u"DEVREDEN_KDV"_s, u"PARA_HASSASIYETI"_s});
        // The goods half of the opening entry. The expected INSERT has 150.01 as MAL_FIYATI, 80 as
        // KDV_TUTARI and their sum, 150.01 + 80 = 230.01, as TOPLAM_TUTAR. The odd cent shows that
        // the amount passes through without being rounded to whole units.
        site.server.answer(u"FROM DS_ENVANTER"_s, {{150.01}}, {u"TOPLAM"_s});
        // general ledger, business ledger (another inventory type: one line of goods and VAT), human resources
        QStringList lines;
        // Each module is read into the same Devir.SQL and its lines are fetched before the next
        // one starts. The file has to begin anew for each module; if it grew instead, the lines of
        // the earlier modules would turn up again in this list.
        for (const int index : {1, 2, 3})
            lines << site.translated(site.written(nkDevirModulleri().at(index)));
        // Not every limit is the last transaction date. GIRISCIKIS keeps entries from '1.Nov.2024'
        // on and ZIYARETCI those from '1.Dec.2024' on, two months and one month before the new
        // year, and with < the limit day itself stays. The opening entry takes its BLKODU from
        // HAREKET_GEN through @GEN_VALUE2. The update of AYAR that sets DEVREDEN_KDV to 0 comes
        // after it, as the 80 now lives in that entry and would otherwise be counted in both
        // places.
        const QStringList expected{
            u"DELETE FROM RAPORLAR"_s,
            u"DELETE FROM TEMP_YEVMIYE"_s,
            u"DELETE FROM TEMP_YEVMIYEHR"_s,
            u"DELETE FROM TEMP_FIRMA_KAYIT"_s,
            u"DELETE FROM TEMP_MMERKEZI_HR"_s,
            u"DELETE FROM BEYANNAMELER"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='FIS_TIPINO_0_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='FIS_TIPINO_1_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='FIS_TIPINO_2_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='FIS_TIPINO_3_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='FIS_TIPINO_9_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='FIS_TIPI_GENEL_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='TEMP_YEVMIYE_USER_ID_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='RAPORLAR_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='YEVMIYE_DEFTERI_ID_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='TEMP_YEVMIYEHR_GEN'"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='TEMP_YEVMIYE_GEN'"_s,
            u"DELETE FROM STOKHR WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM ZRAPORU_ISLM WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,BELGE_TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM ZRAPORU_ISLMDT WHERE (SELECT COUNT(*) FROM ZRAPORU_ISLM WHERE BLKODU=ZRAPORU_ISLMDT.BLMASKOD"
            "U) < 1"_s,
            u"UPDATE ZRAPORU SET KUMULATIF_TOPLAM=0, KUMULATIF_KDV=0"_s,
            u"DELETE FROM YEVMIYE WHERE 1=1  AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM YEVMIYEHR WHERE (SELECT COUNT(*) FROM YEVMIYE WHERE BLKODU=YEVMIYEHR.BLMASKODU)<1"_s,
            u"DELETE FROM MMERKEZI_HR WHERE (SELECT COUNT(*) FROM YEVMIYEHR WHERE BLKODU=MMERKEZI_HR.BLYHKODU)<1"_s,
            u"UPDATE AYAR SET FIS_KESINLIK_TARIHI=NULL,YVDF_SON_TARIH=NULL,YVDF_SON_MADDE=0,YVDF_SON_BORC=0,YVDF_SON_A"
            "LACAK=0,DFKEBIR_SON_TARIH=NULL,YRDDF_SON_TARIH=NULL"_s,
            u"DELETE FROM HESAP_PLANI"_s,
            u"DELETE FROM DS_ENVANTER"_s,
            u"DELETE FROM HAREKET WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM HESAP_OZETI"_s,
            u"DELETE FROM BEYANNAMELER"_s,
            u"DELETE FROM TEMP_HAREKET"_s,
            u"DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\nEXECUTE SP_GEN_ID @GEN_NAME=HAREKET_GEN,@INCREMENT=1,@GEN"
            "_VALUE=@GEN_VALUE2 OUTPUT\nINSERT INTO HAREKET(BLKODU,HRK_TIPI,TARIHI,EVRAK_TARIHI,HESAP_KODU,HESAP_ADI,"
            "UST_HESAP_KODU,ACIKLAMA,MIKTARI,MAL_FIYATI,KDV_DAHIL,KDV_TUTARI,TOPLAM_TUTAR,OTOMATIK_KDV_HESAPLA,HESAP_"
            "KODU_TIPI,HRK_TIPI2) VALUES(@GEN_VALUE2,0,'1.Jan.2025','1.Jan.2025','','','','2024 yılından mal ve KDV d"
            "evri',NULL,'150.01',0,'80','230.01',0,NULL,1)"_s,
            u"UPDATE AYAR SET ID_SON_TARIH=NULL, ID_SIRANO=0, IDGL_SIRANO=0,IDGL_GELIR=0,IDGL_MAL=0,IDGL_KDV=0,IDGD_SI"
            "RANO=0,IDGD_GIDER=0,IDGD_MAL=0,IDGD_KDV=0,DEVREDEN_KDV=0"_s,
            u"DELETE FROM YSAYAR"_s,
            u"DELETE FROM KIDEM"_s,
            u"DELETE FROM IHBAR"_s,
            u"DELETE FROM PERSONEL_IKRAMIYEHARCIRAH"_s,
            u"DELETE FROM PUANTAJ"_s,
            u"DELETE FROM PUANTAJ_CETVELI"_s,
            u"DELETE FROM PUANTAJ_KESINTI"_s,
            u"DELETE FROM PUANTAJ_YARDIM"_s,
            u"DELETE FROM ICMAL"_s,
            u"DELETE FROM OGI"_s,
            u"DELETE FROM BORDRO_EVRAK_TAKIP"_s,
            u"DELETE FROM AGI"_s,
            u"DELETE FROM GIRISCIKIS WHERE GIRISTARIHI<'1.Nov.2024'"_s,
            u"DELETE FROM OFFLINE"_s,
            u"DELETE FROM ZIYARETCI WHERE GELISTARIHI<'1.Dec.2024'"_s,
            u"DELETE FROM PERSONEL_AVANS WHERE 1=1  AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            u"DELETE FROM PERSONEL_DEVREDEN_SPM"_s,
            u"DELETE FROM YEMEKHANEGIRIS"_s,
            u"UPDATE PERSONEL SET DEVR_GV_MATRAHI=0, DEVR_GV_TUTARI=0"_s,
        };
        QCOMPARE(lines, expected);
    }

    // The whole run of a company whose ERP step is the change-log cleanup and
    // whose documents' step looks its links up: the batch reaches the new ERP
    // year whole, once, after its copy and before the year row; the lookups
    // bind their keys and the documents' deletes are replayed as written.
    void replayOnSqlServer()
    {
        SqlServerSite site;
        // A second connection, to the master database, beside the company's own. Declared after
        // the site, it is destroyed before the recording server it talks to.
        TNkAdConnection master;
        master.SetDriverName(u"MSSQL"_s);
        master.Params().SetValue(u"Server"_s, u"127.0.0.1"_s);
        master.Params().SetValue(u"Database"_s, u"master"_s);
        master.Open();
        NkDevirOrtami ortam = site.environment();
        // the year's folder goes to a data folder of this test's own
        NkLayoutSettings layout;
        // This layout replaces the one from environment() as a whole, so the database type has to
        // be set again along with the folder addition.
        layout.databaseType = dbtSQLServer;
        layout.pathAddition = site.f.settings->values.value(u"DBPATH_ADDITION"_s);
        ortam.layout = NkDatabaseLayout(layout);
        // Runs at the end of the test, also when a failed check returns early. It holds ortam by
        // reference and deletes whatever folder the layout names at that moment, so ortam.layout
        // has to keep pointing to this test's own folder.
        const auto removeFolder = qScopeGuard([&ortam] { QDir(ortam.layout.VeritabaniDizini()).removeRecursively(); });
        ortam.master = &master;
        ortam.moduller = NkInstalledModules{true, false, false, false};
        // The names of the two new years are worked out from the same layout the rollover gets, so
        // that the handler and the order checks below can recognise them in the statements. They
        // have to be computed after ortam.layout is replaced.
        const QString erpYear = nkModulVeritabaniYolu(ortam.layout, u"OM"_s, u"ABC"_s, {}, 2025);
        const QString documentsYear = nkModulVeritabaniYolu(ortam.layout, u"D2"_s, u"ABC"_s, {}, 2025);
        RecordingSqlServer &server = site.server;
        // the documents' year is there once its copy is
        server.onStatement(u"RESTORE DATABASE"_s, [&server, documentsYear](const QString &sql) {
            // The handler is called for the copy of the ERP year too, and only the copy of the
            // documents' year may switch the answer. Answered with 1 from the start, the existence
            // question would make the year look present before it had been restored.
            if (sql.contains(documentsYear))
                server.answer(nkDevirMsVarMiIfadesi(documentsYear), {{1}});
        });
        // answerDocReadings below answers the same text with 0, while the warning checked at the
        // end speaks of 2 records. The answer given first is the one that counts, so this line has
        // to stay ahead of that call.
        server.answer(u"FROM DEGISIM_LOG"_s, {{2}}, {u"SAYI"_s});
        answerDocReadings(server);
        // The count agrees with the four rows answered next; keep the two in step when a document
        // is added.
        server.answer(u"COUNT(*) AS SAYI FROM DOSYA"_s, {{4}}, {u"SAYI"_s});
        // Four kinds of link. Document 1 points to service 5, which is gone, and is deleted.
        // Document 2 points to service 6, which is there, and stays. Document 3 has X where a
        // number is needed, so its link cannot be checked; it is kept and counted in the warning.
        // Document 4 has a link of another kind and is deleted without a lookup in SERVIS.
        server.answer(u"BLKODU,BAGKODU FROM DOSYA"_s,
                      {{1, u"PO_SRV1_5"_s}, {2, u"PO_SRV1_6"_s}, {3, u"PO_SRV1_X"_s}, {4, u"GM_BYN_7"_s}},
                      {u"BLKODU"_s, u"BAGKODU"_s});
        // Both lookups send the same SQL text, so the answers are told apart by the bound key: 5
        // finds no service record and 6 finds one. The keys are given as qlonglong, the type that
        // the bound values are compared with further down.
        server.answerBound(u"FROM SERVIS WHERE BLKODU"_s, {qlonglong(5)}, {{0}}, {u"SAYI"_s});
        server.answerBound(u"FROM SERVIS WHERE BLKODU"_s, {qlonglong(6)}, {{1}}, {u"SAYI"_s});
        // Drops what was recorded while the connections were opened, so the checks below see the
        // run alone. The answers scripted above have to survive this call, since the run is built
        // on them.
        server.clear();
        // Starts from modules without readers and fills only two: entry 0 gets the change-log
        // cleanup alone, and entry 4 the real readers of the attached documents. Entries 1 to 3
        // stay empty, which keeps the recorded statements down to what this test looks at.
        QList<NkDevirModulu> modules = nkBosDevirModulleri();
        modules[0].Okuyucular = {[](NkSirketDevir &d) { NkBelgeDevir(d).DegisimLogTemizle(); }};
        modules[4].Okuyucular = nkDevirModulleri().at(4).Okuyucular;

        NkSirketDevir devir(ortam, SqlServerSite::options(), modules);
        const NkDevirRaporu report = devir.Calistir({SqlServerSite::abc()});
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));

        // Taken once after the run, so that all the positions compared below refer to the same
        // list.
        const QStringList statements = server.statements();
        // filter() keeps each statement that contains the text, so comparing with a list of one
        // proves two things: the batch was sent a single time, and it arrived in one piece, not
        // cut up at its line breaks or semicolons.
        QCOMPARE(statements.filter(u"DEGISIM_LOG_C"_s), QStringList{NkBelgeDevir::DegisimLogIfadesi(true)});
        // Finds the position of the first statement that contains the part. When there is none it
        // gives statements.size(), which is past every real position, so a missing RESTORE cannot
        // pass for one that came before the batch.
        const auto firstWith = [&statements](const QString &part) {
            const auto found = std::find_if(statements.begin(), statements.end(),
                                            [&part](const QString &statement) { return statement.contains(part); });
            return found - statements.begin();
        };
        const qsizetype batch = firstWith(u"DEGISIM_LOG_C"_s);
        // The quoted name ties this to the copy of the ERP year, as the documents' year is
        // restored in the same run. Sent before that copy, the cleanup would have no new year to
        // work on.
        QVERIFY(firstWith(u"RESTORE DATABASE "_s + nkQuoteSqlServerName(erpYear)) < batch);
        QVERIFY(batch < firstWith(u"INSERT INTO SIRKET_YIL"_s));
        QList<QVariantList> lookups;
        // The recorded statements and their bound values run in parallel, so the same index gives
        // the text and the parameters of one call.
        for (qsizetype at = 0; at < statements.size(); ++at)
            if (statements.at(at).contains(u"FROM SERVIS WHERE BLKODU"_s))
                lookups << server.boundValues().at(at);
        // Just two lookups, in the order of the documents that caused them: 5 for document 1 and 6
        // for document 2. Documents 3 and 4 add none, which shows that a link without a usable
        // number is never sent to SERVIS.
        QCOMPARE(lookups, (QList<QVariantList>{{qlonglong(5)}, {qlonglong(6)}}));
        // the key reaches the server as a parameter, never in the text
        QCOMPARE(statements.filter(u"FROM SERVIS WHERE"_s),
                 QStringList(2, u"SELECT COUNT(*) AS SAYI FROM SERVIS WHERE BLKODU=?"_s));
        // Here the key does stand in the text, because these deletes are replayed from the
        // statement file, while the lookups are sent directly with a parameter. Documents 2 and 3
        // are absent from the list, so they are kept.
        QCOMPARE(statements.filter(u"DELETE FROM DOSYA"_s),
                 (QStringList{u"DELETE FROM DOSYA WHERE BLKODU=1"_s, u"DELETE FROM DOSYA WHERE BLKODU=4"_s}));
        // The whole list is compared, so a further warning would fail the test. The order is that
        // of the steps, ERP first and attached documents after it. The 1 in the second text is
        // document 3 with its PO_SRV1_X link.
        QCOMPARE(report.Uyarilar,
                 (QStringList{u"DEGISIM_LOG: tablosu bu veritabanında olmayan 2 kayıt olduğu gibi bırakıldı."_s,
                              u"DOSYA_2: bağlı kaydı denetlenemeyen 1 belge korundu."_s}));
    }
};

// The test class with its Q_OBJECT macro is defined in this source file and not in a header, so
// the output of moc has to be included after it, as the next line does.
MERKAN_TEST_MAIN(TestRolloverDocSql)
#include "tst_rolloverdocsql.moc"
