/*
 * Builds a branch data folder whose databases carry a readable mark, so that a test can tell after
 * a receive whether the folder is wholly old, wholly new or mixed. The constructor makes one old
 * and one new database for each entry and keeps them as masters; resetToOld copies the old ones
 * into the data folder, and archive zips the new ones. rows reads the marks back through the
 * server and state compares them with the two expected lists. Everything the site writes itself
 * lies under m_root, which the destructor removes.
 */
#include "tests/offline/OfflineAlimSite.h"

#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "core/files/NkZipWriter.h"
#include "platform/FirebirdServices.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestCreation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The mark is the side and the entry, for example "old SIRKET.FDB", so a file put in another
// entry's place shows up as well as one from the wrong side.
std::unique_ptr<TestDatabase> databaseOf(const QString &side, const QString &entry)
{
    auto db = std::make_unique<TestDatabase>();
    db->create();
    auto connection = db->connection();
    connection->Open();
    dbRun(*connection, {u"CREATE TABLE T (V VARCHAR(60))"_s});
    dbRun(*connection, {u"INSERT INTO T (V) VALUES ('%1 %2')"_s.arg(side, entry)});
    return db;
}

// Lets the server's group in, as a branch installation's data folder does.
void giveToServerGroup(const QString &folder)
{
    // An owner of uid_t(-1) leaves the owner as it is. The leading 2 in 02770 is the set-group-ID
    // bit: files made in the folder later take its group, so the server can reach them too.
    const group *firebird = ::getgrnam("firebird");
    if (!firebird || ::chown(QFile::encodeName(folder).constData(), uid_t(-1), firebird->gr_gid) != 0
        || ::chmod(QFile::encodeName(folder).constData(), 02770) != 0)
        throw NkError(u"Cannot give %1 to the server's group"_s.arg(folder));
}

} // namespace

const QStringList &OfflineAlimSite::Entries()
{
    static const QStringList entries{u"SIRKET.FDB"_s, u"DOSYA.FDB"_s, u"ABC/2026/PELMAR.FDB"_s,
                                     u"ABC/2026/GMUHASEBE.FDB"_s};
    return entries;
}

OfflineAlimSite::OfflineAlimSite()
    : m_root(TestDatabase::folder() + u"/alim_"_s + QUuid::createUuid().toString(QUuid::Id128))
{
    openFolderToServer(m_root, m_root);
    // Both maps must be full before resetToOld, which looks up each entry with at().
    for (const QString &entry : Entries()) {
        m_old[entry] = databaseOf(u"old"_s, entry);
        m_new[entry] = databaseOf(u"new"_s, entry);
    }
    resetToOld();
}

OfflineAlimSite::~OfflineAlimSite()
{
    QDir(m_root).removeRecursively();
}

QString OfflineAlimSite::archiveOf(const QList<QPair<QString, QString>> &entries) const
{
    // The number is shared by all sites of the process and grows with each call, so an archive
    // that a receive has removed or still holds is not reused.
    static int number = 0;
    const QString target = m_root + u"/paket_%1.zip"_s.arg(++number);
    QFile::remove(target);
    nkZipGirislerYaz(target, entries);
    return target;
}

QString OfflineAlimSite::archive(const QStringList &entries) const
{
    QList<QPair<QString, QString>> files;
    for (const QString &entry : entries)
        files.append({entry, m_new.at(entry)->path()});
    return archiveOf(files);
}

void OfflineAlimSite::resetToOld()
{
    // dataFolder() ends in "/"; without cleanPath the staging names would be "Data/_NEW" inside
    // the folder instead of "Data_NEW" beside it.
    const QString data = QDir::cleanPath(dataFolder());
    for (const QString &folder : {data, data + u"_NEW"_s, data + u"_OLD"_s})
        QDir(folder).removeRecursively();
    QDir().mkpath(data);
    giveToServerGroup(data);
    for (const QString &entry : Entries()) {
        const QString target = data + u'/' + entry;
        QDir().mkpath(QFileInfo(target).path());
        // Climbs from the file's folder to the data folder: for ABC/2026/PELMAR.FDB it handles
        // ABC/2026, then ABC. For SIRKET.FDB it does nothing, as the parent is already data.
        for (QString at = QFileInfo(target).path(); at != data; at = QFileInfo(at).path())
            giveToServerGroup(at);
        if (!QFile::copy(m_old.at(entry)->path(), target))
            throw NkError(u"Cannot copy to %1"_s.arg(target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    }
}

QStringList OfflineAlimSite::rows() const
{
    QStringList rows;
    for (const QString &entry : Entries()) {
        const QString file = dataFolder() + entry;
        // Checked before connecting, so that an absent file and one the server cannot open give
        // different rows.
        if (!QFileInfo::exists(file)) {
            rows << entry + u"=missing"_s;
            continue;
        }
        try {
            auto connection = TestDatabase::connectionTo(file);
            connection->Open();
            rows << entry + u'=' + dbScalar(*connection, u"SELECT MAX(V) FROM T"_s).toString();
        } catch (const NkError &error) {
            rows << entry + u"=unreadable "_s + error.message();
        }
    }
    return rows;
}

QString OfflineAlimSite::state() const
{
    // Both lists follow the order of Entries(), so one comparison decides; a single missing or
    // foreign row makes the state mixed.
    const QStringList found = rows();
    for (const QString &side : {u"old"_s, u"new"_s}) {
        QStringList expected;
        for (const QString &entry : Entries())
            expected << entry + u'=' + side + u' ' + entry;
        if (found == expected)
            return side;
    }
    return found.join(u", "_s);
}

QByteArray OfflineAlimSite::fileBytes(const QString &entry) const
{
    QFile file(dataFolder() + entry);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool OfflineAlimSite::nothingAttached() const
{
    // The "/" after m_root keeps out another folder whose name merely begins the same way. The
    // staging folders beside Data count as well.
    const QStringList attached = ayarlarFor(dataFolder(), false).bagliVeritabanlari();
    return std::none_of(attached.begin(), attached.end(),
                        [this](const QString &database) { return database.startsWith(m_root + u'/'); });
}

NkOfflineAlimAyarlari OfflineAlimSite::ayarlarFor(const QString &dataFolder, bool resimIste)
{
    NkOfflineAlimAyarlari a;
    a.veriDizini = dataFolder;
    a.resimIste = resimIste;
    // Returns nothing, so only an exception from Open tells the caller that the database did not
    // open.
    a.veritabaniAc = [](const QString &database) { TestDatabase::connectionTo(database)->Open(); };
    a.bagliVeritabanlari = [] {
        platform::FirebirdServiceConnection service(TestDatabase::host(), TestDatabase::user(), TestDatabase::password());
        return service.attachedDatabases();
    };
    return a;
}

NkOfflineAlimAyarlari OfflineAlimSite::ayarlar(bool resimIste) const
{
    return ayarlarFor(dataFolder(), resimIste);
}
