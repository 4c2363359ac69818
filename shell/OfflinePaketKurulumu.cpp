/*
 * Prepares the main form for building offline packages: it clears leftovers, creates the register
 * and installs a hook that answers a client's request. Each call of the hook gathers a fresh set
 * of settings, among them three callables that open a folder, find a source database and create an
 * empty one. These hold their own copies of what they need, so they do not go back to the form.
 * The form's settings, data module and data service must exist before the setup runs.
 */
#include "shell/OfflinePaketKurulumu.h"

#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/datamodule/D_Genel.h"
#include "core/datamodule/DatabaseCreationService.h"
#include "core/db/NkAdConnection.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/NkAdminSwitches.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/NkTransferStructure.h"
#include "gateway/NkDataService.h"
#include "offline/NkOfflinePaketIsi.h"
#include "offline/NkOfflinePaketKaydi.h"
#include "platform/SharedFolder.h"
#include "shell/AnaFormU.h"
#include "shell/MerkanIniKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

NkTransferKind kindOf(const QString &kind)
{
    if (kind == u"pelmardb")
        return NkTransferKind::PO;
    return kind == u"gmuhasebedb" ? NkTransferKind::GM : NkTransferKind::D1;
}

NkCompanyYear yearOf(const NkOfflineSirket &sirket)
{
    return {sirket.sirketKodu, QString::number(sirket.calismaYili), sirket.veriYoluKul, sirket.veriYolu};
}

// The folders of a package under the work folder, made and shared with the
// group of the data folder: the database server writes its copies there and
// nobody else may enter.
void openPackageFolder(const QString &folder, const QString &root, const QString &dataFolder)
{
    if (!QDir().mkpath(folder))
        throw NkError(u"\"%1\" klasörü oluşturulamadı."_s.arg(folder));
    struct stat shared {};
    // Without the data folder's group there is nobody to share with, so the folder stays as mkpath
    // made it and no error is raised.
    if (::stat(QFile::encodeName(dataFolder).constData(), &shared) != 0)
        return;
    const QString top = QDir::cleanPath(root);
    // Climbs from the new folder and shares each level below the root, but not the root itself:
    // with root /p/TEMP/ and folder /p/TEMP/a/b it shares a/b, then a, and stops at /p/TEMP. The
    // added slash keeps a sibling such as /p/TEMP2 from matching.
    for (QString at = QDir::cleanPath(folder); at.startsWith(top + u'/'); at = QFileInfo(at).path())
        platform::shareFolderWithGroup(at, shared.st_gid);
}

// An empty database of a kind made by the creation script and brought to the
// program's structure version, on connections of the worker's own.
struct PackageDatabaseMaker
{
    NkCreationSettings creation;
    QString driverName;
    NkConnectionParams sirketParams;
    QString dbUserName, dbPassword, charSet, collation;
    bool unicode = false;

    QString operator()(const QString &path, const QString &kind, const NkOfflineSirket &sirket,
                       const QString &onEk) const
    {
        // Year 0 stands for no year and is passed on as an empty text, not as "0".
        const QString yil = sirket.calismaYili ? QString::number(sirket.calismaYili) : QString();
        NkDatabaseCreator(creation).VeritabaniOlustur(path, sirket.sirketKodu, yil, kind, charSet, collation, onEk);
        // SQL Server opens a database by name, the other engines by path; the connection below and
        // the caller both use this value.
        const QString database = creation.databaseType == dbtSQLServer
                                     ? nkSqlServerCreationName(path, sirket.sirketKodu, yil, creation.aliasAddition, onEk)
                                     : path;
        // A component of its own, filled from the copied values, keeps this work off the main
        // form's one.
        TNkGenelCmp genel;
        genel.DatabaseType = creation.databaseType;
        genel.DBUserName = dbUserName;
        genel.DBPassword = dbPassword;
        genel.DBCharSet = charSet;
        genel.DBCollate = collation;
        genel.SetDBIsUnicode(unicode);
        const auto open = [this](const QString &database) {
            auto connection = std::make_unique<TNkAdConnection>();
            connection->SetDriverName(driverName);
            connection->Params() = sirketParams;
            connection->Params().SetValue(u"Database"_s, database);
            connection->Open();
            return connection;
        };
        auto target = open(database);
        auto company = open(sirketParams.Value(u"Database"_s));
        // Builds run at once: each package logs into a folder of its own, kept only when a line failed.
        const QString logFolder = nkUpdateLogFolder(genel.ProgramDizini(), creation.databaseType) + onEk + u'/';
        QDir().mkpath(logFolder);
        QString log;
        // A count above zero means failed lines: the throw leaves the log and its folder in place
        // for the message to point to. On success both go, and rmdir removes the folder only if it
        // is empty.
        if (nkTransferBringToVersion(genel, *target, *company, kindOf(kind), sirket.blKodu, &log, logFolder) > 0)
            throw NkError(u"Veritabanı güncellenemedi, bkz. "_s + log);
        QFile::remove(log);
        QDir().rmdir(logFolder);
        return database;
    }
};

} // namespace

void nkOfflinePaketKur(TAnaF &form)
{
    const QString name = u"OfflinePaketKaydi"_s;
    // The register is a child of the form and its object name marks the setup as done, so a second
    // call returns before the clean-up could touch packages made since the first.
    if (form.findChild<NkOfflinePaketKaydi *>(name))
        return;
    nkOfflinePaketArtiklariniSil(nkOfflinePaketAyarlari(form));
    // A setting of 0 or less counts as one minute.
    const int dakika = std::max(1, MerkanIni::Number(*form.FSAyar, MerkanIni::OFFLINE_PAKET_DAKIKA,
                                                     NkOfflinePaketKaydi::DefaultExpiryMinutes));
    auto *kayit = new NkOfflinePaketKaydi(form.VeriServisi->Indirmeler(), std::chrono::minutes(dakika), &form);
    kayit->setObjectName(name);
    form.OfflinePaketIsi = [&form, kayit](TTcpSrvClient &client) {
        return nkOfflinePaketIsi(client, *kayit, nkOfflinePaketAyarlari(form));
    };
}

NkOfflinePaketAyarlari nkOfflinePaketAyarlari(const TAnaF &form)
{
    const TD_Genel &data = *TD_Genel::First();
    const TNkGenelCmp &genel = *form.GenelCmp;
    NkOfflinePaketAyarlari a;
    a.engine = genel.DatabaseType;
    a.driverName = data.Sirket_DB->DriverName();
    a.sirketParams = data.Sirket_DB->Params();
    a.dbUserName = genel.DBUserName;
    a.dbPassword = genel.DBPassword;
    a.charSet = genel.DBCharSet;
    a.collation = genel.DBCollate;
    a.unicode = genel.DBIsUnicode();
    a.tempFolder = genel.TempDizini();
    // beside the backup runs' folders, which the server reaches
    a.calismaKlasoru = genel.ProgramDizini() + u"TEMP/"_s;
    const NkDatabaseLayout layout(NkLayoutSettings::fromSettings(genel.DatabaseType));
    a.klasorAc = [root = a.calismaKlasoru, dataFolder = layout.VeritabaniDizini()](const QString &folder) {
        openPackageFolder(folder, root, dataFolder);
    };
    a.debugMode = nkAdminSwitches().DebugMode;
    a.veritabaniYolu = [layout, names = form.VeritabaniAdlari()](const QString &kind, const NkOfflineSirket &sirket) {
        if (kind == u"dosyadb")
            return layout.VeritabaniYolu(names.DosyaDBAdi, {}, {});
        return layout.VeritabaniYolu(kind == u"pelmardb" ? names.PelmarDBAdi : names.GMuhasebeDBAdi, u"S"_s,
                                     yearOf(sirket));
    };
    const NkDatabaseCreationService creation(*data.Sirket_DB, *data.MSSQL_MAS);
    a.sqlServerLogin = creation.sqlServerLogin();
    // The values fill the maker's fields in their declared order. Several neighbours are plain
    // strings, so a swapped pair would still compile and then connect or create with the wrong
    // values.
    a.veritabaniOlustur = PackageDatabaseMaker{creation.creationSettings(), a.driverName, a.sirketParams,
                                               a.dbUserName, a.dbPassword, a.charSet, a.collation, a.unicode};
    return a;
}
