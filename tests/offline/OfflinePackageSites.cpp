#include "tests/offline/OfflinePackageSites.h"

#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "dblife/ZipArchive.h"
#include "offline/NkOfflinePaketHatti.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpVersionedDatabase.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
const QString Collation = u"PXW_TURK_CI_AI"_s;
const QString CrLf = u"' || ASCII_CHAR(13) || ASCII_CHAR(10) || '"_s;

// A rights text of whole lines, as the rights editor stores it.
QString rights(const QStringList &codes)
{
    return u"'"_s + codes.join(CrLf) + CrLf + u"'"_s;
}
} // namespace

OfflinePackageSites::OfflinePackageSites() : m_program(u"Merkan"_s)
{
    m_paths.serverFolder = TestDatabase::folder() + u"/offline_"_s + QUuid::createUuid().toString(QUuid::Id128);
    m_paths.programFolder = m_program.path();
    openFolderToServer(m_paths.workFolder(), m_paths.serverFolder);
    openFolderToServer(QFileInfo(m_paths.erpTemplate()).path(), m_paths.serverFolder);
    writeFirebirdCreationArchive(m_program.path());
    m_centre = std::make_unique<OfflineCentre>();
    OfflineCentre &c = *m_centre;
    m_genel.DBUserName = TestDatabase::user();
    m_genel.DBPassword = TestDatabase::password();
    m_paths.companyDatabase = c.company().database().path();
    m_paths.tempFolder = c.tempFolder();
    erpVersionedDatabase(m_paths.erpTemplate(), m_program.path(), m_genel, c.connection(), 0);
    c.addExchangeTables();
    c.runSql({
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, OFFLINE_KULLAN, SUBE_ORTAK_CARI) VALUES (1, 'DEMO', 1, 0)"_s,
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, OFFLINE_KULLAN, SUBE_ORTAK_CARI) VALUES (2, 'IKI', 0, 0)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2025)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (2, 1, 2026)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (3, 2, 2026)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (1, 1, 'S1', 'ali|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (2, 1, 'S2', 'mali|veli|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (3, 1, '', 'li|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (4, 2, 'S9', 'ali|')"_s,
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLSIRKETKODU, BLPERSONELKODU, YETKILER) VALUES (1, 1, 1, "_s
            + rights({u"PO"_s, u"OFFLINE_VERIGONAL"_s, u"OFFLINE_CARI"_s, u"OFFLINE_CARIBKY"_s}) + u")"_s,
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLSIRKETKODU, BLPERSONELKODU, YETKILER) VALUES (2, 2, 1, "_s
            + rights({u"PO"_s, u"OFFLINE_VERIGONAL"_s}) + u")"_s,
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLSIRKETKODU, BLPERSONELKODU, YETKILER) VALUES (3, 1, 2, "_s
            + rights({u"PO"_s, u"OFFLINE_CARI"_s}) + u")"_s,
        u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (1, 'KASA1', 'OM')"_s,
    });
    for (const auto &[code, key] : {std::pair{u"DEMO"_s, 1}, std::pair{u"IKI"_s, 2}}) {
        openFolderToServer(QFileInfo(m_paths.erp(code, 2026)).path(), m_paths.serverFolder);
        erpVersionedDatabase(m_paths.erp(code, 2026), m_program.path(), m_genel, c.connection(), key);
        NkDatabaseCreator(testCreationSettings(m_program.path()))
            .VeritabaniOlustur(m_paths.gm(code, 2026), {}, {}, u"gmuhasebedb"_s, u"WIN1254"_s, Collation, {});
    }
    NkDatabaseCreator(testCreationSettings(m_program.path()))
        .VeritabaniOlustur(m_paths.file(), {}, {}, u"dosyadb"_s, u"WIN1254"_s, Collation, {});
    run(erpPath(u"DEMO"_s, 2026),
        {
            u"UPDATE AYAR SET PARA_SIMGESI='TL', PARA_HASSASIYETI=2"_s,
            u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (1, 'C1', 'Bir', 'S1')"_s,
            u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (2, 'C2', 'İki', 'S2')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SUBE_KODU) "
            "VALUES (1, 1, 100, 0, 0, 0, 0, 'S1')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SUBE_KODU) "
            "VALUES (2, 1, 0, 30, 0, 0, 0, 'S1')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SUBE_KODU) "
            "VALUES (3, 1, 7, 0, 1, 0, 0, 'S1')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, DVZ_BTUT, DVZ_ATUT, SILINDI, DOVIZ_KULLAN, DOVIZ_HES_ISLE, "
            "DOVIZ_BIRIMI2, SUBE_KODU) VALUES (4, 1, 50, 0, 0, 1, 1, 'USD', 'S1')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SUBE_KODU) "
            "VALUES (5, 2, 40, 40, 0, 0, 0, 'S2')"_s,
            u"CREATE GENERATOR GEN_IDT_GEN"_s,
            u"SET GENERATOR GEN_IDT_GEN TO 77"_s,
        });
}

OfflinePackageSites::~OfflinePackageSites()
{
    m_centre.reset();
    QDir(m_paths.serverFolder).removeRecursively();
}

void OfflinePackageSites::run(const QString &database, const QStringList &statements)
{
    auto connection = TestDatabase::connectionTo(database);
    connection->Open();
    dbRun(*connection, statements);
}

QStringList OfflinePackageSites::rows(const QString &database, const QString &sql)
{
    auto connection = TestDatabase::connectionTo(database);
    connection->Open();
    TNkAdQuery query;
    query.SetConnection(connection.get());
    query.SetSQL(sql);
    query.Open();
    QStringList result;
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList values;
        for (int i = 0; i < query.FieldCount(); ++i)
            values << query.Fields(i)->AsString();
        result << values.join(u'|');
    }
    query.Close();
    connection->Close();
    return result;
}

QString OfflinePackageSites::extract(const QString &zip, const QString &entry)
{
    const QString target = u"%1/x%2_%3"_s.arg(m_paths.serverFolder).arg(++m_extracted).arg(QFileInfo(entry).fileName());
    NkZipOkuyucu(zip).Cikar(entry, target, 0666);
    QFile::setPermissions(target, QFileDevice::Permissions(0x6666));
    return target;
}
