/*
 * Sets up two companies with a 2024 year, brings their module databases to the program's structure
 * and fills them with seeded rows, then gives tests the rollover's environment and options and
 * ways to query the files. The constructor does the set-up in a fixed order: installed modules,
 * companies and years, structure, rows. Fillers sit in one static list shared by all sites, so a
 * filler has to be added before the site it should fill is constructed. Statements and scalar
 * queries open a connection for each call and close it again.
 */
#include "tests/organisation/RolloverSite.h"

#include "core/db/NkAdConnection.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/ScriptApplier.h"
#include "dblife/ServerObjects.h"
#include "dblife/StructureHolders.h"
#include "organisation/NkDevirKurallari.h"
#include "organisation/NkDevirYedegi.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpVersionedDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Rows of a table of its own in every module database, so that copies,
// rebuilds and removals have something to lose.
void sampleRows(TNkAdConnection &connection, const QString &kod, QRandomGenerator &random)
{
    dbRun(connection, {u"CREATE TABLE DEVIR_ORNEK (SIRA INTEGER NOT NULL PRIMARY KEY, METIN VARCHAR(40))"_s});
    // bounded(20) gives 0 to 19, so a database gets 5 to 24 rows.
    const int count = 5 + int(random.bounded(20));
    QStringList inserts;
    // Each row draws another number from the shared generator, so the count drawn here also shifts
    // the values of every database filled later.
    for (int no = 1; no <= count; ++no)
        inserts << u"INSERT INTO DEVIR_ORNEK VALUES (%1, '%2-%3')"_s.arg(no).arg(kod).arg(random.generate());
    dbRun(connection, inserts);
}

// Module code and creation part. toProgramStructure finds a module's schema by the second value
// and names its log after it.
const QList<std::pair<QString, QString>> &creationParts()
{
    static const QList<std::pair<QString, QString>> parts{{u"OM"_s, u"pelmardb"_s},
                                                          {u"GM"_s, u"gmuhasebedb"_s},
                                                          {u"IM"_s, u"imuhasebedb"_s},
                                                          {u"IK"_s, u"ikaynakdb"_s},
                                                          {u"D2"_s, u"dosya_2db"_s}};
    return parts;
}

} // namespace

QList<RolloverSite::Filler> &RolloverSite::fillers()
{
    // A static inside the function is built on first use, so a test file can add its filler during
    // its own static initialisation without depending on the order of files.
    static QList<Filler> list{sampleRows};
    return list;
}

RolloverSite::RolloverSite(NkInstalledModules installed, quint32 seed) : modules(installed)
{
    f.start();
    f.createDatabasesForReal();
    f.genel.DBUserName = TestDatabase::user();
    // Has to be set before a company or year is made, because the creation code makes databases
    // for the installed programs.
    nkInstalledModules() = modules;
    for (const QString &code : {u"ABC"_s, u"DEF"_s}) {
        NkDevirSirketi company;
        company.BLKODU = f.newCompany(code);
        company.KODU = code;
        company.KISA_ADI = code + u" Ltd"_s;
        company.KAYNAK_YIL = 2024;
        // newYear is given only the year, so it runs in the same pass as newCompany, before the
        // next company is made.
        f.newYear(2024);
        companies << company;
    }
    // the ERP databases at the version of the module scripts, as a working year's are
    if (modules.OnMuhasebeYuklu)
        for (const NkDevirSirketi &company : std::as_const(companies)) {
            const QString path = database(company.KODU, 2024, u"OM"_s);
            // The file made with the year gives way to one that erpVersionedDatabase makes at the
            // same path.
            QFile::remove(path);
            erpVersionedDatabase(path, f.programFolder.path(), f.genel, *f.module->Sirket_DB, company.BLKODU);
        }
    // the other module databases too; the ERP's needs its procedures, made above
    for (const QString &kod : codes())
        if (kod != u"OM"_s)
            for (const NkDevirSirketi &company : std::as_const(companies))
                toProgramStructure(database(company.KODU, 2024, kod), kod);
    // Comes last so that fillers meet tables in their final structure.
    fill(seed);
}

void RolloverSite::fill(quint32 seed)
{
    // One generator serves all databases in the order company, module, filler. The same seed,
    // modules and fillers repeat the same rows; an added module or filler changes the draws of
    // those after it.
    QRandomGenerator random(seed);
    for (const NkDevirSirketi &company : std::as_const(companies))
        for (const QString &kod : codes()) {
            TNkAdConnection connection;
            TNkGenelCmp::ConnectDatabase(f.module->Sirket_DB, &connection, true, database(company.KODU, 2024, kod));
            connection.Commit();
            for (const Filler &filler : fillers())
                filler(connection, kod, random);
            connection.Close();
        }
}

NkDevirOrtami RolloverSite::environment()
{
    // The result points into f and its callbacks capture this, so the site has to outlive every
    // environment it hands out.
    NkDevirOrtami ortam;
    ortam.genel = &f.genel;
    ortam.sirketDB = f.module->Sirket_DB;
    ortam.layout = nkCurrentLayout();
    ortam.moduller = modules;
    ortam.programDizini = f.programFolder.path();
    ortam.geciciKlasor = f.programFolder.path();
    // The switch is only recorded, which lets a test check the order of the on and off calls.
    ortam.SunucuAktifAyarla = [this](bool on) { serverCalls << on; };
    ortam.Gosterge = [this](const QString &text, int, int) {
        // Repeated reports of one step collapse into one entry: A, A, B, A is kept as A, B, A.
        if (gauge.isEmpty() || gauge.last() != text)
            gauge << text;
    };
    return ortam;
}

NkDevirSecenekleri RolloverSite::options(int year) const
{
    NkDevirSecenekleri options;
    options.Yil = year;
    // For 2025 this is 31.12.2024, so the cases' 1.6.2024 falls before the cut and 5.1.2025 after
    // it.
    options.SonIslemTarihi = QDate(year - 1, 12, 31);
    options.Yedekle = false;
    return options;
}

int RolloverSite::toProgramStructure(const QString &file, const QString &kod)
{
    // kod has to be listed in creationParts and its part in nkModuleSchemas, since both search
    // results are dereferenced directly.
    const auto part = std::find_if(creationParts().begin(), creationParts().end(),
                                   [&kod](const auto &entry) { return entry.first == kod; })->second;
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    nkInstallServerObjects(*connection, dbtFirebird, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s);
    // Held in a local so that the iterator found below stays valid while the scripts are applied.
    const auto schemas = nkModuleSchemas();
    const auto schema = std::find_if(schemas.begin(), schemas.end(),
                                     [&part](const NkModuleSchema &s) { return s.creationPart == part; });
    const QString log = f.programFolder.path() + part + u".Log"_s;
    NkScriptApplier applier(f.genel, *connection,
                            {{dbtFirebird, u"PXW_TURK_CI_AI"_s, false, {}}, NkUpdateMode::Normal, log});
    int applied = 0;
    // Not every schema has a generic script. Where there is one it runs before the Firebird
    // script, and both counts go into the result.
    if (!schema->genericHolder.isEmpty())
        applied += applier.ScriptUygula(nkModuleHolder(schema->genericHolder), true);
    applied += applier.ScriptUygula(nkModuleHolder(schema->firebirdHolder), false);
    // Checked after both scripts, so the log named in the exception covers the whole update.
    // Thrown during construction, it stops the test before any row is filled.
    if (applier.failures() > 0)
        throw std::runtime_error("structure update failed, see " + log.toStdString());
    connection->Close();
    return applied;
}

QStringList RolloverSite::codes() const
{
    // The order matters to callers: it sets the order of filling and of the lines in
    // wholeRollFigures. D2 is added whatever is installed.
    QStringList list;
    if (modules.OnMuhasebeYuklu)
        list << u"OM"_s;
    if (modules.GenelMuhasebeYuklu)
        list << u"GM"_s;
    if (modules.IsletmeYuklu)
        list << u"IM"_s;
    if (modules.IKYuklu)
        list << u"IK"_s;
    return list << u"D2"_s;
}

QString RolloverSite::database(const QString &company, int year, const QString &kod) const
{
    return nkModulVeritabaniYolu(nkCurrentLayout(), kod, company, {}, year);
}

QString RolloverSite::yearFolder(const QString &company, int year) const
{
    // The data folder has to end in a separator, as the company is appended directly: ABC and 2024
    // give ABC/2024 below it.
    return f.dataFolder() + company + u'/' + QString::number(year);
}

QByteArray RolloverSite::checksum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

QStringList RolloverSite::rows(const QString &path)
{
    return nkDevirSatirSayilari(*f.module->Sirket_DB, path);
}

void RolloverSite::run(const QString &path, const QStringList &statements)
{
    TNkAdConnection connection;
    TNkGenelCmp::ConnectDatabase(f.module->Sirket_DB, &connection, true, path);
    connection.Commit();
    // Runs on a normal return as well as when a statement throws, so the file is not left attached
    // for the next step that copies or removes it.
    const auto close = qScopeGuard([&connection] {
        connection.RollbackAfterFailure();
        connection.Close();
    });
    dbRun(connection, statements);
}

QVariant RolloverSite::scalar(const QString &path, const QString &sql)
{
    TNkAdConnection connection;
    TNkGenelCmp::ConnectDatabase(f.module->Sirket_DB, &connection, true, path);
    const auto close = qScopeGuard([&connection] {
        connection.RollbackAfterFailure();
        connection.Close();
    });
    // The value is built before the guard rolls back and closes the connection.
    return dbScalar(connection, sql);
}
