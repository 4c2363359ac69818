/*
 * Makes a small installation of one company, ABC, whose year databases hold three numbered rows
 * and three generators, and runs the structure update form over it. The company database is the
 * source of truth: databases() reads the root path and the years from it, so its rows are inserted
 * before any year database is created. A child process needs only that database's path to work on
 * the same site. holder() supplies the statements the form applies, and outcome() reads back what
 * they left in each year.
 */
#include "tests/dblife/UpdateFormSite.h"

#include "core/genel/NkGenelCmp.h"
#include "dblife/K_DBUpdateU.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString siteCollation = u"PXW_TURK_CI_AI"_s;

void prepareSiteGeneral(TNkGenelCmp &genel)
{
    genel.DBCollate = siteCollation;
    genel.DBCharSet = u"WIN1254"_s;
}

} // namespace

UpdateFormSite::UpdateFormSite(bool oneYear)
    : m_folder(std::in_place, u"ufs_"_s), m_company(std::make_unique<CompanyDatabase>())
{
    prepareSiteGeneral(genel);
    m_company->create();
    m_companyDatabase = m_company->database().path();
    m_sirketDB = m_company->database().connection();
    m_sirketDB->Open();
    QStringList rows{u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, AKTIF, VERIYOLU_KUL, VERIYOLU) VALUES "
                     "(1, 'ABC', 1, 1, '%1')"_s.arg(m_folder->path),
                     u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (10, 1, 2024)"_s};
    // Year 2025 exists only as this row and the database derived from it, so leaving the row out
    // is enough for a one-year site.
    if (!oneYear)
        rows << u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (11, 1, 2025)"_s;
    dbRun(*m_sirketDB, rows);
    writeFirebirdCreationArchive(genel.ProgramDizini());
    for (const QString &database : databases()) {
        // The server process creates the file itself, so the year folder must be there and
        // writable for it before creation starts.
        openFolderToServer(QFileInfo(database).path(), m_folder->path);
        NkDatabaseCreator(testCreationSettings(genel.ProgramDizini()))
            .VeritabaniOlustur(database, {}, {}, u"pelmardb"_s, u"WIN1254"_s, siteCollation, {});
        auto erp = TestDatabase::connectionTo(database);
        erp->Open();
        // Each MIKTAR starts equal to its key, which makes every later move traceable. The three
        // generators exist already so that the CREATE GENERATOR lines in holder() fail.
        dbRun(*erp, {u"CREATE TABLE T_STOK (BLKODU BIGINT NOT NULL PRIMARY KEY, MIKTAR INTEGER)"_s,
                     u"INSERT INTO T_STOK VALUES (1, 1)"_s, u"INSERT INTO T_STOK VALUES (2, 2)"_s,
                     u"INSERT INTO T_STOK VALUES (3, 3)"_s, u"CREATE GENERATOR GEN_A"_s, u"CREATE GENERATOR GEN_B"_s,
                     u"CREATE GENERATOR GEN_C"_s});
    }
}

// Leaves m_folder and m_company empty: the files belong to the process that made the site, and
// this view only opens a connection.
UpdateFormSite::UpdateFormSite(const QString &companyDatabase)
    : m_companyDatabase(companyDatabase), m_sirketDB(TestDatabase::connectionTo(companyDatabase))
{
    prepareSiteGeneral(genel);
    m_sirketDB->Open();
}

UpdateFormSite::~UpdateFormSite()
{
    // The connection closes before the company database and the folder behind it go.
    m_sirketDB.reset();
}

QString UpdateFormSite::companyDatabase() const
{
    return m_companyDatabase;
}

// Ascending years, for example "<root>/ABC/2024/PELMAR.FDB" before the one for 2025. The company
// code and key 1 are fixed to match the constructor's rows.
QStringList UpdateFormSite::databases() const
{
    const QString root = dbScalar(*m_sirketDB, u"SELECT VERIYOLU FROM SIRKET WHERE BLKODU=1"_s).toString();
    QStringList files;
    for (const QString &year : dbColumn(*m_sirketDB, u"SELECT CALISMA_YILI FROM SIRKET_YIL ORDER BY CALISMA_YILI"_s))
        files << root + u"/ABC/"_s + year + u"/PELMAR.FDB"_s;
    return files;
}

// T_HAREKET from "StrON" must exist before the last line of block 8 fills it. Applied once and in
// order, quantities 1, 2, 3 become 11, 12, 13, are copied to T_HAREKET, and then double to 22, 24,
// 26. A repeated or skipped step gives other numbers. Any other name gets a holder without blocks.
NkScriptHolder UpdateFormSite::holder(const QString &name)
{
    if (name == u"StrON")
        return {name, {{u"2"_s, {u"CREATE TABLE T_HAREKET(BLKODU BIGINT NOT NULL PRIMARY KEY, MIKTAR INTEGER);"_s}}}};
    if (name == u"StrON_FB")
        return {name,
                {{u"8"_s,
                  {u"UPDATE T_STOK SET MIKTAR = MIKTAR + 10;"_s, u"CREATE GENERATOR GEN_A;"_s,
                   u"CREATE GENERATOR GEN_B;"_s, u"CALLPROC=0"_s, u"CREATE GENERATOR GEN_C;"_s,
                   u"INSERT INTO T_HAREKET SELECT BLKODU, MIKTAR FROM T_STOK;"_s}},
                 {u"9"_s, {u"UPDATE T_STOK SET MIKTAR = MIKTAR * 2;"_s}}}};
    return {name, {}};
}

std::unique_ptr<TK_DBUpdateF> UpdateFormSite::form(const std::function<void()> &routine,
                                                   const std::function<void(const QString &database)> &holderTaken)
{
    auto form = std::make_unique<TK_DBUpdateF>(genel, *m_sirketDB);
    TK_DBUpdateF *shown = form.get();
    // The lambda is stored in the form itself, so it keeps a plain pointer to it. holderTaken runs
    // for each holder name asked for, so it can hear the same database more than once.
    form->Holder = [shown, holderTaken](const QString &name) {
        if (holderTaken)
            holderTaken(shown->Genel_DB.Params().Value(u"Database"_s));
        return holder(name);
    };
    // The routine's position in this list is the number in "CALLPROC=0".
    form->Rutinler = {routine};
    return form;
}

// One line for each year, beginning like "2024: 1=22/11 2=24/12 3=26/13" after a single full run:
// key, stock quantity, copied quantity. A "-" marks a row not copied. T_HAREKET must exist, or the
// query fails. The number after "records" is 1 or 0 for whether the table DBUPDATE_ADIM exists,
// not a count of its rows.
QStringList UpdateFormSite::outcome() const
{
    QStringList found;
    for (const QString &database : databases()) {
        auto erp = TestDatabase::connectionTo(database);
        erp->Open();
        found << QFileInfo(database).dir().dirName() + u": "_s
                     + dbColumn(*erp, u"SELECT S.BLKODU || '=' || S.MIKTAR || '/' || COALESCE(H.MIKTAR, '-') FROM "
                                      "T_STOK S LEFT JOIN T_HAREKET H ON H.BLKODU = S.BLKODU ORDER BY S.BLKODU"_s)
                           .join(u' ')
                     + u" v"_s + dbScalar(*erp, u"SELECT GEN_ID(VERSION_ID_GEN, 0) FROM RDB$DATABASE"_s).toString()
                     + u" records "_s
                     + dbScalar(*erp, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='DBUPDATE_ADIM'"_s)
                           .toString();
    }
    return found;
}
