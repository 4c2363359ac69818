/*
 * Describes the test centre to the package builder: where its databases lie and how a build
 * reaches them. The path methods derive locations from the server folder, and offlineTestAyarlari
 * puts them into callbacks for opening a folder, finding a source database and creating a new one.
 * The callbacks hold their own copies of the paths, so the settings can outlive the argument.
 */
#include "tests/offline/OfflineTestSettings.h"

#include "core/NkErrors.h"
#include "core/databases/DatabaseCreation.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QFile>

using namespace Qt::StringLiterals;

// With server folder "/srv", company "DEMO" and year 2026 this gives "/srv/DEMO/2026/PELMAR.FDB";
// the file's existence is not checked.
QString OfflineTestPaths::erp(const QString &sirketKodu, int year) const
{
    return u"%1/%2/%3/PELMAR.FDB"_s.arg(serverFolder, sirketKodu).arg(year);
}

QString OfflineTestPaths::gm(const QString &sirketKodu, int year) const
{
    return u"%1/%2/%3/GMUHASEBE.FDB"_s.arg(serverFolder, sirketKodu).arg(year);
}

QString OfflineTestPaths::file() const
{
    return serverFolder + u"/DOSYA.FDB"_s;
}

QString OfflineTestPaths::erpTemplate() const
{
    return serverFolder + u"/template/PELMAR.FDB"_s;
}

QString OfflineTestPaths::workFolder() const
{
    return serverFolder + u"/work"_s;
}

NkOfflinePaketAyarlari offlineTestAyarlari(const OfflineTestPaths &paths)
{
    NkOfflinePaketAyarlari a;
    // Never opened here; it only collects the connection parameters for the company database.
    TNkAdConnection probe;
    TestDatabase::configure(probe, paths.companyDatabase);
    a.sirketParams = probe.Params();
    a.dbUserName = TestDatabase::user();
    a.dbPassword = TestDatabase::password();
    a.charSet = u"WIN1254"_s;
    a.collation = u"PXW_TURK_CI_AI"_s;
    a.tempFolder = paths.tempFolder;
    a.calismaKlasoru = paths.workFolder();
    a.klasorAc = [root = paths.workFolder()](const QString &folder) { openFolderToServer(folder, root); };
    // The file database is shared, so company and year are ignored for "dosyadb". Every kind other
    // than that and "pelmardb" gets the ledger path.
    a.veritabaniYolu = [paths](const QString &kind, const NkOfflineSirket &sirket) {
        if (kind == u"dosyadb")
            return paths.file();
        return kind == u"pelmardb" ? paths.erp(sirket.sirketKodu, sirket.calismaYili)
                                   : paths.gm(sirket.sirketKodu, sirket.calismaYili);
    };
    a.veritabaniOlustur = [paths, collation = a.collation](const QString &path, const QString &kind,
                                                            const NkOfflineSirket &, const QString &) {
        if (kind != u"pelmardb") {
            NkDatabaseCreator(testCreationSettings(paths.programFolder))
                .VeritabaniOlustur(path, {}, {}, kind, u"WIN1254"_s, collation, {});
            return path;
        }
        // the versioned empty database, and what the program's creation script adds
        if (!QFile::copy(paths.erpTemplate(), path))
            throw NkError(u"Cannot copy the ERP template to "_s + path);
        // Read and write for owner, user, group and others, since the copy takes over the
        // template's permissions and the database server may run under another account.
        QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
        auto connection = TestDatabase::connectionTo(path);
        connection->Open();
        dbRun(*connection, {u"CREATE GENERATOR GEN_IDT_GEN"_s});
        return path;
    };
    return a;
}
