/*
 * Sets up both ends of a send: a centre from OfflinePackageSites and a branch folder filled from a
 * package that this centre really built. The constructor logs in as a branch, fetches and unpacks
 * the package, and collects the settings a send run needs. Tests then add rows to the branch
 * databases, may move the centre's generators away from the branch's keys, call send, and compare
 * centreCounts or query the centre. Branch rows use keys from 5001 and refer to each other by
 * them, so it can be followed how a run carries those references over.
 */
#include "tests/offline/OfflineSendSites.h"

#include "core/NkErrors.h"
#include "core/files/DatabaseLayout.h"
#include "dblife/ZipArchive.h"
#include "offline/NkOfflineGonderimIsi.h"
#include "offline/NkOfflineOtomatikAlim.h"
#include "offline/NkOfflineProtocol.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkWait.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Used both to find the branch's folder and as the layout of the send settings, so that the run
// looks for the databases where the constructor unpacked them.
NkLayoutSettings branchLayout()
{
    NkLayoutSettings layout;
    layout.databaseType = dbtFirebird;
    layout.offline = true;
    return layout;
}

// The generators of the centre's tables a run writes.
const QStringList CentreGenerators{
    u"CARI_GEN"_s,      u"CARI_DOVIZ_GEN"_s, u"CARIHR_GEN"_s,  u"KASAHR_GEN"_s,         u"STOK_GEN"_s,
    u"STOK_FIYAT_GEN"_s, u"STOKHR_GEN"_s,    u"BANKAHR_GEN"_s, u"KREDI_KARTI_GEN"_s,    u"SERI_NO_GEN"_s,
    u"GUN_SONU_GEN"_s,  u"SIPARIS_TESLIM_DETAY_GEN"_s, u"CEK_SENET_GEN"_s, u"CEK_SENET_DT_GEN"_s,
    u"CEK_SENET_BORDRO_GEN"_s};

// The document tables a run writes; their generators are <table>_GEN.
const QStringList DocumentTables{
    u"FATURA"_s,          u"FATURAHR"_s,        u"FATURA_ASORTI"_s,    u"FATURA_SERINO"_s,   u"HRK_ACIKLAMA"_s,
    u"FATURA_DISMODUL"_s, u"FATURA_KDV"_s,      u"FATURA_KUR"_s,       u"CEKI_LISTESI"_s,    u"BONUSHR"_s,
    u"IRSALIYE"_s,        u"IRSALIYEHR"_s,      u"IRSALIYE_SERINO"_s,  u"IRSALIYE_DISMODUL"_s, u"IRSALIYE_KDV"_s,
    u"IRSALIYE_KUR"_s,    u"SIPARIS"_s,         u"SIPARISHR"_s,        u"SIPARIS_SERINO"_s,  u"SIPARIS_KDV"_s,
    u"SIPARIS_KUR"_s,     u"STOK_BLOKE"_s,      u"TEKLIF"_s,           u"TEKLIFHR"_s,        u"TEKLIF_KDV"_s,
    u"TEKLIF_KUR"_s,      u"TEKLIF_BILGI"_s,    u"TEKLIF_ODEME"_s,     u"KREDILIKART"_s,     u"ADISYONFIS"_s,
    u"ADISYONHAREKET"_s,  u"ADISYONCARIHR"_s,   u"KREDILIKARTHR"_s};

} // namespace

OfflineSendSites::OfflineSendSites() : m_package(std::make_unique<OfflinePackageSites>())
{
    OfflinePackageSites &sites = *m_package;
    // A branch client used only while setting up; it lives until the end of the constructor, and
    // the settings below are taken from its connection.
    OfflineBranch branch(sites.gatewayPort());
    if (!branch.logIn(u"ali"_s, OfflineCentre::parola()))
        throw NkError(u"ali cannot log in to the test centre"_s);
    // The package counts as ready only when the last line announces a file. The test for an empty
    // list has to come first, since constLast needs an element. All lines go into the error text,
    // because they are what tells why the centre refused.
    const QStringList lines = branch.requestPackage();
    if (lines.isEmpty() || !lines.constLast().startsWith(u"|FILEDOWNLOAD="_s))
        throw NkError(u"No package: "_s + lines.join(u'\n'));
    sites.waitForBuilds();

    // the branch's own folder, reached by the database server
    m_branchFolder = NkDatabaseLayout(branchLayout()).VeritabaniDizini();
    // Done before unpacking, because the entries of the package are written into this folder. The
    // second argument marks the folder at which the opening starts, as the server must be able to
    // pass through the parents too.
    openFolderToServer(m_branchFolder + u"DEMO/2026"_s, NkDatabaseLayout::SuiteDizini());
    // The announced name is opened directly as a path, which works because the centre runs on the
    // same machine as the test.
    NkZipOkuyucu zip(branch.announced.fileName);
    for (const QString &entry : zip.Girisler()) {
        // An entry keeps its relative path from the zip, so DEMO/2026/PELMAR.FDB lands in the
        // company and year folder that branchErp later names.
        const QString target = m_branchFolder + entry;
        zip.Cikar(entry, target, 0666);
        // The test's user unpacks the file but the database server opens it, so both need to read
        // and write it. The value is in Qt's hexadecimal flags, not octal.
        QFile::setPermissions(target, QFileDevice::Permissions(0x6666));
    }
    m_ayarlar.layout = branchLayout();
    // This connection is never opened; it is configured only to obtain the parameters of the test
    // server in the form the run expects.
    TNkAdConnection probe;
    TestDatabase::configure(probe, {});
    m_ayarlar.kaynakParams = probe.Params();
    // The centre's identity and the remote address are read from the logged-in connection, so
    // these lines have to come after logIn.
    m_ayarlar.merkez = branch.baglanti.Merkez();
    m_ayarlar.sunucu = TestDatabase::host();
    m_ayarlar.kullanici = u"ali"_s;
    m_ayarlar.dbUserName = TestDatabase::user();
    m_ayarlar.ipAdresi = branch.baglanti.UzakAdres();
    // Logging is switched on so that a run's log goes to a folder of this object, not to one
    // shared with other tests.
    m_ayarlar.offlineLog = true;
    m_ayarlar.logKlasoru = m_logs.path() + u"/Offline_Log"_s;
    // Comes last because the unpacking above still reads the zip by the same name.
    branch.baglanti.DosyaSil(branch.announced.fileName);
}

OfflineSendSites::~OfflineSendSites()
{
    // Only the branch's folder is removed here. The centre is a member and is taken down after
    // this body, by its own destructor.
    QDir(m_branchFolder).removeRecursively();
}

QString OfflineSendSites::branchErp(const QString &company) const
{
    // The year is fixed at 2026, the only one for which the centre has databases. IKI gives
    // <branch folder>IKI/2026/PELMAR.FDB.
    return m_branchFolder + company + u"/2026/PELMAR.FDB"_s;
}

void OfflineSendSites::addSecondCompany()
{
    // The second company is a copy of the branch's own databases as they stand at this moment:
    // rows added before the call are in both companies, later ones only where they are written.
    const QString folder = m_branchFolder + u"IKI/2026"_s;
    openFolderToServer(folder, NkDatabaseLayout::SuiteDizini());
    for (const QString &file : {u"PELMAR.FDB"_s, u"GMUHASEBE.FDB"_s}) {
        const QString target = folder + u'/' + file;
        // QFile::copy does not overwrite, so a second call on the same site ends in this error.
        if (!QFile::copy(QFileInfo(branchErp()).path() + u'/' + file, target))
            throw NkError(u"Cannot copy "_s + file);
        QFile::setPermissions(target, QFileDevice::Permissions(0x6666));
    }
    // The package's company database may or may not already hold company 2, hence the UPDATE OR
    // INSERT matched on its key. The year row refers to it through BLMASKODU=2; without it the
    // company would have databases but no working year.
    OfflinePackageSites::run(branchCompany(),
                             {u"UPDATE OR INSERT INTO SIRKET (BLKODU, SIRKETKODU) VALUES (2, 'IKI') MATCHING (BLKODU)"_s,
                              u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (98, 2, 2026)"_s});
}

QString OfflineSendSites::branchCompany() const
{
    return m_branchFolder + u"SIRKET.FDB"_s;
}

QStringList OfflineSendSites::send(QString *hata)
{
    // Each call makes a new run from the same settings, so a test can send twice and see what the
    // second run does with rows already sent.
    NkOfflineGonderimIsi run(m_ayarlar);
    run.otomatikVeriAl = &NkOfflineOtomatikAlim::OtomatikVeriAl;
    QStringList lines;
    // Status lines are kept in a member and emptied here, so after a call they belong to the
    // latest run alone. The log lines are returned instead.
    m_statusLines.clear();
    // Both connections are made before Baslat, so that the first lines of the run are not lost.
    QObject::connect(&run, &NkOfflineGonderimIsi::LogSatiri, &run, [&lines](const QString &line) { lines << line; });
    QObject::connect(&run, &NkOfflineGonderimIsi::DurumSatiri, &run,
                     [this](const QString &line, bool) { m_statusLines << line; });
    QSignalSpy ended(&run, &NkOfflineGonderimIsi::Bitti);
    run.Baslat();
    // QSignalSpy::wait succeeds only on a signal that arrives while it waits, and it runs the
    // event loop meanwhile. Bitti therefore has to come after Baslat has returned; one emitted
    // inside Baslat would let the wait run out.
    if (!ended.wait(WorkWaitMs))
        throw NkError(u"The send run did not end"_s);
    // The caller may pass null when the result does not matter. Otherwise it gets the first
    // argument of the first Bitti as text.
    if (hata)
        *hata = ended.constFirst().constFirst().toString();
    return lines;
}

void OfflineSendSites::centreKeysFrom1000()
{
    // With a generator at 1000 the next key drawn in steps of one is 1001. Keys given by the
    // centre are then plainly different from the branch's 5001 and up, and a reference that was
    // copied without being translated stands out.
    QStringList statements;
    for (const QString &generator : CentreGenerators)
        statements << u"SET GENERATOR %1 TO 1000"_s.arg(generator);
    // The pattern adds the suffix, so FATURA sets FATURA_GEN. A table added to DocumentTables
    // needs a generator of that name at the centre, or this call fails.
    for (const QString &table : DocumentTables)
        statements << u"SET GENERATOR %1_GEN TO 1000"_s.arg(table);
    OfflinePackageSites::run(centreErp(), statements);
    // The ledger has its own generators in its own database. The value 70 is different in kind: it
    // is a row of the GEN_IDT table, not a generator.
    OfflinePackageSites::run(centreGm(), {u"SET GENERATOR YEVMIYE_GEN TO 1000"_s, u"SET GENERATOR YEVMIYEHR_GEN TO 1000"_s,
                           u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES ('FIS_TIPINO_1_GEN', 70)"_s});
}

void OfflineSendSites::addBranchRecords()
{
    // The rows are tied in several ways. Some use key columns: KASAHR 5001 points to CARIHR 5002
    // by BLCHKODU. Others use text: 'KH5002' holds the key of KASAHR 5002, 'CH5005' that of CARIHR
    // 5005 and 'CS_5001' that of the cheque. Transfers 5003 and 5004 name each other, so whichever
    // is sent first refers to a row the centre does not have yet. No BANKAHR row 7 is added for
    // 'BH_7'. The generator is created here, so this can run only once on a site.
    OfflinePackageSites::run(branchErp(),
        {
            // a new card with a currency row, and the centre's card changed
            u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (5001, 'C9', 'Dokuz', 'S1')"_s,
            u"INSERT INTO CARI_DOVIZ (BLKODU, BLCRKODU, DOVIZ_BIRIMI) VALUES (5001, 5001, 'USD')"_s,
            u"UPDATE CARI SET TICARI_UNVANI='Bir Yeni', OFFLINE_DURUM=30 WHERE BLKODU=1"_s,
            // movements of the new and the centre's card; the second ties a cash row
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, ISLEM_TURU, EVRAK_NO) VALUES (5001, 5001, 10, 0, 'E1')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_ATUT, ISLEM_TURU, EVRAK_NO) VALUES (5002, 1, 20, 3, 'E2')"_s,
            u"INSERT INTO KASAHR (BLKODU, BLCHKODU, BLCRKODU, KPB_GDTUT, KASA_ADI) VALUES (5001, 5002, 1, 20, 'K')"_s,
            // an account transfer between them
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, BLTRANSFERKODU) VALUES (5003, 1, 5, 5004)"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_ATUT, BLTRANSFERKODU) VALUES (5004, 5001, 5, 5003)"_s,
            // stock card with a price, a movement and a serial number
            u"INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI) VALUES (5001, 'S9', 'Vida')"_s,
            u"INSERT INTO STOK_FIYAT (BLKODU, BLSTKODU, FIYATI, FIYAT_NO) VALUES (5001, 5001, 7.5, 1)"_s,
            u"INSERT INTO STOKHR (BLKODU, BLSTKODU, KPB_GMIK, TUTAR_TURU) VALUES (5001, 5001, 4, 0)"_s,
            u"INSERT INTO SERI_NO (BLKODU, BLSTKODU, SERI_NO) VALUES (5001, 5001, 'SN1')"_s,
            // a cash deposit with its bank row, a bank movement, a card row
            u"INSERT INTO KASAHR (BLKODU, BLCRKODU, BLBNHSKODU, KPB_GLTUT, KASA_ADI) VALUES (5002, 5001, 1, 30, "
            "'K')"_s,
            u"INSERT INTO BANKAHR (BLKODU, BAG_NO, TUTAR_BORC) VALUES (5001, 'KH5002', 30)"_s,
            u"INSERT INTO BANKAHR (BLKODU, BLCRKODU, TUTAR_ALACAK) VALUES (5002, 5001, 12)"_s,
            u"INSERT INTO KREDI_KARTI (BLKODU, BAG_NO, TUTAR_BORC) VALUES (5001, 'BH_7', 3)"_s,
            // a cheque whose movement ties a current-account movement, and a cheque voucher
            u"INSERT INTO CEK_SENET (BLKODU, BLCRKODU, KALAN_TUTAR) VALUES (5001, 5001, 99)"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_ATUT, ENTEGRASYON) VALUES (5005, 5001, 15, 'CS_5001')"_s,
            u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, BAG_NO) VALUES (5001, 5001, 'CH5005')"_s,
            u"INSERT INTO CEK_SENET_BORDRO (BLKODU, BLCRKODU) VALUES (5001, 5001)"_s,
            // day ends of the branch and of no branch
            u"INSERT INTO GUN_SONU (BLKODU, SUBE_KODU, HESAP, RESTAURANT_GUNSONU) VALUES (5001, 'S1', 'A', "
            "'2026-03-04 10:00:00')"_s,
            u"INSERT INTO GUN_SONU (BLKODU, SUBE_KODU, HESAP) VALUES (5002, '', 'B')"_s,
            // a counter the centre has with a lower value
            u"INSERT INTO FATURAFISSAYAC (BLKODU, SAYACTIPI, SAYACKODU, SUBE_KODU) VALUES (5001, 'FAT', 'K1', 'S1')"_s,
            u"CREATE GENERATOR SAYAC_FAT_5001_GEN"_s,
            u"SET GENERATOR SAYAC_FAT_5001_GEN TO 42"_s,
        });
    // Runs after all the inserts and updates above, so that no entry they may have left in the log
    // is there when a run starts. Statements added to this method belong before it.
    OfflinePackageSites::run(branchErp(), {u"DELETE FROM OFFLINE_UPDATE_LOG"_s});
    // The centre's counter stands at 40 against 42 at the branch, so a test can tell whether the
    // higher value was taken over.
    OfflinePackageSites::run(centreErp(), {u"CREATE GENERATOR SAYAC_FAT_5001_GEN"_s, u"SET GENERATOR SAYAC_FAT_5001_GEN TO 40"_s});
    const QString branchGm = QFileInfo(branchErp()).path() + u"/GMUHASEBE.FDB"_s;
    // The voucher is tied to current-account movement 5001 by the text 'CH_5001', across two
    // databases, so no foreign key can guard it. Its line follows through BLMASKODU.
    OfflinePackageSites::run(branchGm, {u"INSERT INTO YEVMIYE (BLKODU, FIS_TIPI, FIS_NO, DISHRKODU) VALUES (5001, 1, '9', 'CH_5001')"_s,
                   u"INSERT INTO YEVMIYEHR (BLKODU, BLMASKODU) VALUES (5001, 5001)"_s});
}

void OfflineSendSites::addBranchDocuments()
{
    // Works alone or after addBranchRecords. Cards 5001 are therefore written with UPDATE OR
    // INSERT, and other tables go on where that method stopped: CARIHR from 5006, KASAHR from
    // 5003, STOKHR and SERI_NO from 5002. When both are used, addBranchRecords has to come first,
    // since it inserts the same two cards plainly. Invoice 5001 is the centre of the set: its
    // details, movements, bonus rows, bill and card movement lead back to it by key or by texts
    // such as 'FAT_5001' and 'FT_5001'. Dispatch note 5002 names account 999, which is not added
    // here.
    OfflinePackageSites::run(branchErp(),
        {
            // the cards of addBranchRecords, when that came first
            u"UPDATE OR INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI) VALUES (5001, 'C9', 'Dokuz') MATCHING "
            "(BLKODU)"_s,
            u"UPDATE OR INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI) VALUES (5001, 'S9', 'Vida') MATCHING (BLKODU)"_s,
            // an invoice with every detail, movements with a tied cash row, bonus rows and a voucher
            u"INSERT INTO FATURA (BLKODU, BLCRKODU, FATURA_NO, OFFLINE_BLKODU) VALUES (5001, 5001, 'F1', 0)"_s,
            u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, MIKTARI) VALUES (5001, 5001, 5001, 2)"_s,
            u"INSERT INTO FATURA_ASORTI (BLKODU, MODUL, BLMASKODU, BLHRKODU, BLSTKODU) VALUES (5001, 'FATURA', 5001, "
            "5001, 5001)"_s,
            u"INSERT INTO FATURA_SERINO (BLKODU, BLFTKODU, BLFHKODU, BLSTKODU) VALUES (5001, 5001, 5001, 5001)"_s,
            u"INSERT INTO SERI_NO (BLKODU, BAG_NO, BLFHKODU, BLSTKODU, SERI_NO) VALUES (5002, 'FAT_5001', 5001, 5001, "
            "'SN2')"_s,
            u"INSERT INTO HRK_ACIKLAMA (BLKODU, BAG_NO, BLHRKODU, ACIKLAMA) VALUES (5001, 'FAT_5001', 5001, 'not')"_s,
            u"INSERT INTO CEKI_LISTESI (BLKODU, BLMASKODU, BLFHKODU, BLSTKODU) VALUES (5001, 'FAT_5001', 5001, 5001)"_s,
            // the invoice refers to the dispatch note and the order, both sent after it
            u"INSERT INTO FATURA_DISMODUL (BLKODU, BLFTKODU, MODUL, BLDMKODU) VALUES (5001, 5001, 'IRSALIYE', 5001)"_s,
            u"INSERT INTO FATURA_DISMODUL (BLKODU, BLFTKODU, MODUL, BLDMKODU) VALUES (5002, 5001, 'SIPARIS2', 5001)"_s,
            u"INSERT INTO FATURA_KDV (BLKODU, BLFTKODU) VALUES (5001, 5001)"_s,
            u"INSERT INTO FATURA_KUR (BLKODU, BLFTKODU, DOVIZ_BIRIMI) VALUES (5001, 5001, 'USD')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, ISLEM_TURU, ENTEGRASYON) VALUES (5006, 5001, 50, 3, "
            "'FTK_5001')"_s,
            u"INSERT INTO KASAHR (BLKODU, BLCHKODU, BLCRKODU, KPB_GDTUT, KASA_ADI) VALUES (5003, 5006, 5001, 50, "
            "'K')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_ATUT, ENTEGRASYON) VALUES (5007, 1, 5, 'FTO_5001')"_s,
            u"INSERT INTO BONUSHR (BLKODU, BLCRKODU, BLCHKODU) VALUES (5001, 5001, 5006)"_s,
            u"INSERT INTO BONUSHR (BLKODU, BLCRKODU, ENTEGRASYON) VALUES (5002, 1, 'FTO_5001')"_s,
            u"INSERT INTO STOKHR (BLKODU, BLSTKODU, KPB_CMIK, ENTEGRASYON) VALUES (5002, 5001, 2, 'FT_5001')"_s,
            // delivered by the invoice's line, known at the centre from a logged change
            u"INSERT INTO SIPARIS_TESLIM_DETAY (BLKODU, MODUL, BLMASKODU, BLHRKODU, BLSTKODU, OFFLINE_GUID) VALUES "
            "(5001, 'FATURA', 5001, 5001, 5001, 'G-TD1')"_s,
            // invoices: known as sent, without an account, not one to send
            u"INSERT INTO FATURA (BLKODU, FATURA_NO, OFFLINE_BLKODU) VALUES (5002, 'F2', 77)"_s,
            u"INSERT INTO FATURA (BLKODU, FATURA_NO, OFFLINE_BLKODU) VALUES (5003, 'F3', 0)"_s,
            u"INSERT INTO FATURA (BLKODU, FATURA_NO, OFFLINE_BLKODU, OFFLINE_DURUM) VALUES (5004, 'F4', 0, 10)"_s,
            // a dispatch note referring to the order and the offer; one without an account
            u"INSERT INTO IRSALIYE (BLKODU, BLCRKODU, IRSALIYE_NO) VALUES (5001, 1, 'I1')"_s,
            u"INSERT INTO IRSALIYE (BLKODU, BLCRKODU, IRSALIYE_NO) VALUES (5002, 999, 'I2')"_s,
            u"INSERT INTO IRSALIYEHR (BLKODU, BLIRKODU, BLSTKODU) VALUES (5001, 5001, 5001)"_s,
            u"INSERT INTO IRSALIYE_SERINO (BLKODU, BLIRKODU, BLIHKODU, BLSTKODU) VALUES (5001, 5001, 5001, 5001)"_s,
            u"INSERT INTO IRSALIYE_KDV (BLKODU, BLIRKODU) VALUES (5001, 5001)"_s,
            u"INSERT INTO IRSALIYE_DISMODUL (BLKODU, BLIRKODU, MODUL, BLDMKODU) VALUES (5001, 5001, 'SIPARIS2', "
            "5001)"_s,
            u"INSERT INTO IRSALIYE_DISMODUL (BLKODU, BLIRKODU, MODUL, BLDMKODU) VALUES (5002, 5001, 'TEKLIF', 5001)"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, ENTEGRASYON) VALUES (5008, 1, 7, 'IRS_5001')"_s,
            u"INSERT INTO STOKHR (BLKODU, BLSTKODU, KPB_CMIK, ENTEGRASYON) VALUES (5003, 5001, 1, 'IRS_5001')"_s,
            // an order with reserved stock, and an offer
            u"INSERT INTO SIPARIS (BLKODU, BLCRKODU, SIPARIS_NO) VALUES (5001, 5001, 'P1')"_s,
            u"INSERT INTO SIPARISHR (BLKODU, BLMASKODU, BLSTKODU, MIKTARI) VALUES (5001, 5001, 5001, 3)"_s,
            u"INSERT INTO SIPARIS_SERINO (BLKODU, BLSPKODU, BLMASKODU, BLSTKODU) VALUES (5001, 5001, 5001, 5001)"_s,
            u"INSERT INTO SIPARIS_KDV (BLKODU, BLMASKODU) VALUES (5001, 5001)"_s,
            u"INSERT INTO STOK_BLOKE (BLKODU, BAG_NO, BLSTKODU) VALUES (5001, 'SIP_5001', 5001)"_s,
            u"INSERT INTO HRK_ACIKLAMA (BLKODU, BAG_NO, BLHRKODU, ACIKLAMA) VALUES (5002, 'SIP_5001', 5001, 'sip')"_s,
            u"INSERT INTO TEKLIF (BLKODU, BLCRKODU, TEKLIF_NO) VALUES (5001, 1, 'T1')"_s,
            u"INSERT INTO TEKLIFHR (BLKODU, BLTKKODU, BLSTKODU) VALUES (5001, 5001, 5001)"_s,
            u"INSERT INTO TEKLIF_BILGI (BLKODU, BLTKKODU) VALUES (5001, 5001)"_s,
            u"INSERT INTO TEKLIF_ODEME (BLKODU, BLTKKODU) VALUES (5001, 5001)"_s,
            u"INSERT INTO STOK_BLOKE (BLKODU, BAG_NO, BLSTKODU) VALUES (5002, 'TEK_5001', 5001)"_s,
            // a card, its movement on the invoice's account movement, and bills
            u"INSERT INTO KREDILIKART (BLKODU, KART_NO) VALUES (5001, 'K1')"_s,
            u"INSERT INTO KREDILIKARTHR (BLKODU, BLMASKODU, BLCHKODU, TUTARI) VALUES (5001, 5001, 5006, 4)"_s,
            u"INSERT INTO ADISYONFIS (BLKODU, SUBE_KODU, DURUMU, BLCRKODU, BLGRKODU, BLFTKODU, ADISYONNO) VALUES "
            "(5001, 'S1', 2, 5001, 1, 5001, 'A1')"_s,
            u"INSERT INTO ADISYONHAREKET (BLKODU, BLFISKODU, BLSTKODU) VALUES (5001, 5001, 5001)"_s,
            u"INSERT INTO ADISYONHAREKET (BLKODU, BLFISKODU, BLSTKODU, ACIKLAMAHRKODU) VALUES (5002, 5001, NULL, "
            "5001)"_s,
            u"INSERT INTO ADISYONCARIHR (BLKODU, BLFISKODU, TUTARI) VALUES (5001, 5001, 9)"_s,
            // the bill of an invoice not sent, and an open bill
            u"INSERT INTO ADISYONFIS (BLKODU, SUBE_KODU, DURUMU, BLFTKODU, ADISYONNO) VALUES (5002, 'S1', 3, 5004, "
            "'A2')"_s,
            u"INSERT INTO ADISYONFIS (BLKODU, SUBE_KODU, DURUMU, ADISYONNO) VALUES (5003, 'S1', 1, 'A3')"_s,
        });
    // The log is emptied once more, as this method has changed the branch again since
    // addBranchRecords did so.
    OfflinePackageSites::run(branchErp(), {u"DELETE FROM OFFLINE_UPDATE_LOG"_s});
    // The centre's row has key 900 and the branch's 5001; only the OFFLINE_GUID 'G-TD1' is common
    // to them. Key 900 also stays below the 1001 that centreKeysFrom1000 leads to. centreCounts
    // does not cover this table, so a test has to query it directly.
    OfflinePackageSites::run(centreErp(), {u"INSERT INTO SIPARIS_TESLIM_DETAY (BLKODU, MODUL, BLMASKODU, OFFLINE_GUID) "
                                           "VALUES (900, 'FATURA', 0, 'G-TD1')"_s});
    const QString branchGm = QFileInfo(branchErp()).path() + u"/GMUHASEBE.FDB"_s;
    // Key 5002 leaves room for the voucher of addBranchRecords. 'FT_5001' is the same text that
    // the invoice's stock movement carries in ENTEGRASYON.
    OfflinePackageSites::run(branchGm, {u"INSERT INTO YEVMIYE (BLKODU, FIS_TIPI, FIS_NO, DISHRKODU) VALUES (5002, 1, "
                                        "'8', 'FT_5001')"_s,
                                        u"INSERT INTO YEVMIYEHR (BLKODU, BLMASKODU) VALUES (5002, 5002)"_s});
}

QStringList OfflineSendSites::centreCounts()
{
    // The order is fixed: the card and movement tables, then DocumentTables, then the vouchers of
    // the ledger, so two results can be compared as lists. Entries look like "CARI=2". They are
    // whole table counts, including rows the centre had before a send, so what a run added shows
    // only against an earlier result.
    QStringList counts;
    // SELECT COUNT(*) returns one row even for an empty table, which is why constFirst can be used
    // without a check.
    for (const QString &table : {u"CARI"_s, u"CARI_DOVIZ"_s, u"CARIHR"_s, u"KASAHR"_s, u"STOK"_s, u"STOK_FIYAT"_s,
                                 u"STOKHR"_s, u"BANKAHR"_s, u"KREDI_KARTI"_s, u"SERI_NO"_s, u"GUN_SONU"_s,
                                 u"CEK_SENET"_s, u"CEK_SENET_DT"_s, u"CEK_SENET_BORDRO"_s})
        counts << table + u'=' + OfflinePackageSites::rows(centreErp(), u"SELECT COUNT(*) FROM "_s + table).constFirst();
    for (const QString &table : DocumentTables)
        counts << table + u'=' + OfflinePackageSites::rows(centreErp(), u"SELECT COUNT(*) FROM "_s + table).constFirst();
    // Vouchers are in the ledger database, so this count needs the other path.
    counts << u"YEVMIYE="_s + OfflinePackageSites::rows(centreGm(), u"SELECT COUNT(*) FROM YEVMIYE"_s).constFirst();
    return counts;
}
