// Deleting companies and working years: the year folders move into the backup
// folder's "Silinenler", dependent rows go in the same transaction, and any
// failure leaves folders and rows as they were.
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdQuery.h"
#include "platform/FolderLock.h"
#include "platform/HoldFile.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/ImmutableFile.h"
#include "tests/support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Deletes companies and working years through Sirket_Ds and Yil_Ds and checks that folders, rows
// and messages agree afterwards. A deletion asks first, then detaches databases and moves year
// folders to the backup folder, and then applies the row deletions; the tests stop it at different
// points along this path. Most set-ups come from companiesWithYears, whose row counts rowsOf adds
// up, while subfolders and filesWithDigests compare the disk. The answer to the question has to be
// set before Delete, as the call runs through to its end. Two tests also check the folder lock
// shared with other programs.
const QString SilinemediSirket =
    u"Şirket kaydı silinemedi.\r\nDiğer kullanıcıların bağlı olmadıklarından emin olunuz."_s;
// The year's refusal differs from the company's only in its first sentence; attachedYearIsNotMoved
// also expects a line about the holder after it.
const QString SilinemediYil =
    u"Çalışma yılı silinemedi.\r\nDiğer kullanıcıların bağlı olmadıklarından emin olunuz."_s;
// Asked before anything is touched, so it is the first text in each list of dialogs that was
// cleared beforehand.
const QString SilOnayi = u"Bu kaydı silmek istediğinizden emin misiniz?"_s;

// Sorted by name, so years come in ascending order. A folder that does not exist gives an empty
// list, the same as one without subfolders.
QStringList subfolders(const QString &path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A company ABC with years 2022-2024, a company AB beside it, and dependent
// rows of both.
void companiesWithYears(DataModuleFixture &f)
{
    // The order matters: AB gets key 1 and ABC key 2, and ABC stays the current company for the
    // Delete that follows. AB is also the beginning of ABC, which would expose a path compared by
    // its first letters only.
    f.newCompany(u"AB"_s);
    f.newYear(2024);
    f.newCompany(u"ABC"_s);
    for (int year : {2022, 2023, 2024})
        f.newYear(year);
    // arg replaces each %1 in the statement, so a company's dependent rows carry its own key as
    // BLKODU too.
    for (int company : {1, 2}) {
        f.exec(u"INSERT INTO PERSONEL_SIRKET (BLKODU, BLPERSONELKODU, BLSIRKETKODU) VALUES (%1, 1, %1)"_s.arg(company));
        f.exec(u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU) VALUES (%1, 1, %1)"_s.arg(company));
        f.exec(u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU) VALUES (%1, %1, 'M')"_s.arg(company));
    }
    // Drops what the set-up showed, so that the lists compared later begin with the deletion's
    // question.
    f.dialogs->clear();
}

// Adds up the company's own row, its years and its rows in three dependent tables: ABC gives 1 + 3
// + 1 + 1 + 1 = 7, and AB with its single year gives 5. Zero means nothing of the company is left.
int rowsOf(DataModuleFixture &f, qint64 company)
{
    // RDB$DATABASE is Firebird's system table with one row, so the sum comes back as one value.
    return f.scalar(u"SELECT (SELECT COUNT(*) FROM SIRKET WHERE BLKODU=%1) + (SELECT COUNT(*) FROM SIRKET_YIL "
                    "WHERE BLMASKODU=%1) + (SELECT COUNT(*) FROM PERSONEL_SIRKET WHERE BLSIRKETKODU=%1) + (SELECT "
                    "COUNT(*) FROM PERSONEL_YETKI WHERE BLSIRKETKODU=%1) + (SELECT COUNT(*) FROM SUBE WHERE "
                    "BLSRKODU=%1) FROM RDB$DATABASE"_s.arg(company))
        .toInt();
}

// Every file below a folder with the digest of its bytes.
QStringList filesWithDigests(const QString &folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        // A file that cannot be opened stays in the list with a fixed text in place of its bytes,
        // so it is not mistaken for a missing one.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        files << QDir(folder).relativeFilePath(file.fileName()) + u' '
                + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }
    // The iterator promises no order, and the lists are compared item by item.
    files.sort();
    return files;
}

} // namespace

class TestDGenelSilme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void companyDeletionMovesYearsAndDeletesRows();
    void answerNoKeepsEverything();
    void failedMoveUndoesTheMovedFolders();
    void failedCommitPutsFoldersBack();
    void unusableBackupFolderRefuses_data();
    void unusableBackupFolderRefuses();
    void companyOwnFolderIsHonoured();
    void companyWithoutYearsNeedsNoBackupFolder();
    void yearDeletionMovesItsFolder();
    void failedYearMoveKeepsTheYear();
    void moveAcrossDisksStoppedHalfWayLosesNothing();
    void folderThatCannotGoBackIsNamed_data();
    void folderThatCannotGoBackIsNamed();
    void yearInUseAttachesTheOthersAgain();
    void attachedYearIsNotMoved_data();
    void attachedYearIsNotMoved();
    void yearMadeOrRolledOverElsewhereIsNotMoved();
    void aYearsMakingHoldsItsCompanysFolder();
};

void TestDGenelSilme::companyDeletionMovesYearsAndDeletesRows()
{
    DataModuleFixture f;
    f.start();
    companiesWithYears(f);
    QCOMPARE(rowsOf(f, 2), 7);
    f.dialogs->answer(NkDialogService::Yes);
    f.module->Sirket_Ds->Delete();

    const QString deleted = f.backupFolder() + u"/Silinenler/ABC"_s;
    const QStringList moved = subfolders(deleted);
    QCOMPARE(moved.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The list is sorted, so item 0 belongs to 2022, item 1 to 2023 and item 2 to 2024.
        QVERIFY2(moved[i].startsWith(QString::number(2022 + i) + u'_'), qPrintable(moved[i]));
        // The name is the year, a date and a time: 4 + 1 + 8 + 1 + 4 = 18 characters. Only the
        // length is checked, since the time is that of the run.
        QCOMPARE(moved[i].size(), QStringLiteral("2022_yyyymmdd_hhmm").size());
    }
    // With its last year moved away, the company's own folder is removed as well.
    QVERIFY(!QDir(f.dataFolder() + u"ABC"_s).exists());
    QVERIFY(QDir(f.dataFolder() + u"AB/2024"_s).exists());
    QCOMPARE(rowsOf(f, 2), 0);
    // AB keeps its five rows, so the deletion is limited to the key of ABC.
    QCOMPARE(rowsOf(f, 1), 5);

    QStringList paths;
    for (const QString &name : moved)
        paths << QDir::toNativeSeparators(deleted + u'/' + name);
    QCOMPARE(f.dialogs->texts(),
             (QStringList{SilOnayi, u"Silinen şirkete ait çalışma yılları klasöre taşındı;\r\n"_s + paths.join(u"\r\n")}));
    // the databases under exactly the moved year folders are detached, never a neighbour's
    QCOMPARE(f.module->detached, (QStringList{f.dataFolder() + u"ABC/2022/"_s, f.dataFolder() + u"ABC/2023/"_s,
                                              f.dataFolder() + u"ABC/2024/"_s}));
}

void TestDGenelSilme::answerNoKeepsEverything()
{
    DataModuleFixture f;
    f.start();
    companiesWithYears(f);
    f.dialogs->answer(NkDialogService::No);
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Sirket_Ds->Delete());
    QCOMPARE(f.dialogs->texts(), QStringList{SilOnayi});
    QCOMPARE(rowsOf(f, 2), 7);
    QCOMPARE(subfolders(f.dataFolder() + u"ABC"_s), (QStringList{u"2022"_s, u"2023"_s, u"2024"_s}));
    // Not even the backup folder is made before the question is answered with yes.
    QVERIFY(!QDir(f.backupFolder()).exists());
    QVERIFY(f.module->detached.isEmpty());
}

void TestDGenelSilme::failedMoveUndoesTheMovedFolders()
{
    DataModuleFixture f;
    f.start();
    companiesWithYears(f);
    // a backup folder inside the last year's folder: that year cannot move into itself
    f.settings->values.insert(u"YEDEKDIZIN"_s, f.dataFolder() + u"ABC/2024/yedek"_s);
    f.dialogs->answer(NkDialogService::Yes);
    // 2022 and 2023 can move, 2024 cannot, so the two already moved have to come back before the
    // abort.
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Sirket_Ds->Delete());
    QCOMPARE(f.dialogs->texts(), (QStringList{SilOnayi, SilinemediSirket}));
    QCOMPARE(subfolders(f.dataFolder() + u"ABC"_s), (QStringList{u"2022"_s, u"2023"_s, u"2024"_s}));
    // The list is empty whether the target folder was removed or merely emptied; either way no
    // moved year is left in it.
    QVERIFY(subfolders(f.dataFolder() + u"ABC/2024/yedek/Silinenler/ABC"_s).isEmpty());
    QCOMPARE(rowsOf(f, 2), 7);
    // The datasets must show the kept rows again as well, not only the tables.
    QCOMPARE(f.module->Yil_Ds->RecordCount(), 3);
    QCOMPARE(f.module->Sirket_Ds->FieldByName(u"SIRKETKODU"_s).AsString(), u"ABC"_s);
}

void TestDGenelSilme::failedCommitPutsFoldersBack()
{
    DataModuleFixture f;
    f.start();
    companiesWithYears(f);
    f.exec(u"CREATE EXCEPTION SUBE_KILITLI 'branch locked'"_s);
    // The trigger makes the database itself refuse the branch row of ABC. The row deletions are
    // sent after the folders have moved, so this failure comes at a point where the moves have to
    // be undone.
    f.exec(u"CREATE TRIGGER SUBE_SILINMEZ FOR SUBE BEFORE DELETE AS BEGIN EXCEPTION SUBE_KILITLI; END"_s);
    f.dialogs->answer(NkDialogService::Yes);
    try {
        f.module->Sirket_Ds->Delete();
        QFAIL("the deletion went through");
    } catch (const NkError &error) {
        // The database's own text must reach the caller, unlike a failed move, which ends in a
        // dialog and an NkAbort.
        QVERIFY2(error.message().contains(u"branch locked"_s), qPrintable(error.message()));
    }
    QCOMPARE(subfolders(f.dataFolder() + u"ABC"_s), (QStringList{u"2022"_s, u"2023"_s, u"2024"_s}));
    QVERIFY(subfolders(f.backupFolder() + u"/Silinenler/ABC"_s).isEmpty());
    QCOMPARE(rowsOf(f, 2), 7);
    QVERIFY(f.module->Sirket_Ds->Locate(u"SIRKETKODU"_s, u"ABC"_s));
}

// The first two rows expect the same message: a path that is no folder on this system counts as no
// backup folder at all. The third has a valid path with a file standing in its place.
void TestDGenelSilme::unusableBackupFolderRefuses_data()
{
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << u"Yedek klasörü tanımlanmamış"_s;
    QTest::newRow("not a folder of this system") << u"C:\\NK_YEDEK\\PELMAR7"_s << u"Yedek klasörü tanımlanmamış"_s;
    QTest::newRow("a file in the way") << u"<file>"_s << u"Yedek klasörüne yazılamıyor : "_s;
}

void TestDGenelSilme::unusableBackupFolderRefuses()
{
    QFETCH(QString, backup);
    QFETCH(QString, message);
    DataModuleFixture f;
    f.start();
    companiesWithYears(f);
    // The path of the blocking file is known only once the fixture exists, so the data row carries
    // a marker that is replaced here.
    if (backup == u"<file>") {
        backup = f.programFolder.path() + u"dosya"_s;
        f.programFolder.writeFile(u"dosya"_s, "x");
    }
    // The null string of the "empty" row is stored as an empty text, so the setting is present but
    // blank.
    f.settings->values.insert(u"YEDEKDIZIN"_s, backup.isNull() ? u""_s : backup);
    f.dialogs->answer(NkDialogService::Yes);
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Sirket_Ds->Delete());
    QCOMPARE(f.dialogs->texts().size(), 2);
    // Only the beginning is compared, as the third message goes on after the colon.
    QVERIFY2(f.dialogs->texts().last().startsWith(message), qPrintable(f.dialogs->texts().last()));
    QCOMPARE(rowsOf(f, 2), 7);
    QCOMPARE(subfolders(f.dataFolder() + u"ABC"_s), (QStringList{u"2022"_s, u"2023"_s, u"2024"_s}));
    // The backup folder is checked before any database is detached; otherwise a refusal would
    // leave the years cut off.
    QVERIFY(f.module->detached.isEmpty());
}

void TestDGenelSilme::companyOwnFolderIsHonoured()
{
    DataModuleFixture f;
    f.start();
    const QString own = f.programFolder.path() + u"Kendi"_s;
    // With VERIYOLU_KUL set to 1, the company's data lies under its own VERIYOLU and not in the
    // common data folder.
    f.newCompany(u"ABC"_s, {{u"VERIYOLU_KUL"_s, 1}, {u"VERIYOLU"_s, own}});
    f.newYear(2024);
    QVERIFY(QDir(own + u"/ABC/2024"_s).exists());
    f.dialogs->clear();
    f.dialogs->answer(NkDialogService::Yes);
    f.module->Sirket_Ds->Delete();
    QVERIFY(!QDir(own + u"/ABC"_s).exists());
    QCOMPARE(subfolders(f.backupFolder() + u"/Silinenler/ABC"_s).size(), 1);
    // Detaching has to follow the company's own path as well, or the databases would still be
    // attached when the folder moves.
    QCOMPARE(f.module->detached, QStringList{own + u"/ABC/2024/"_s});
    // ABC is the only company in this test, so its key is 1.
    QCOMPARE(rowsOf(f, 1), 0);
}

void TestDGenelSilme::companyWithoutYearsNeedsNoBackupFolder()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s);
    // The same blank setting refuses a deletion in unusableBackupFolderRefuses; here there is no
    // year to move, so it is not needed.
    f.settings->values.insert(u"YEDEKDIZIN"_s, u""_s);
    f.dialogs->clear();
    f.dialogs->answer(NkDialogService::Yes);
    f.module->Sirket_Ds->Delete();
    // No second message appears, because there are no moved folders to name.
    QCOMPARE(f.dialogs->texts(), QStringList{SilOnayi});
    QCOMPARE(rowsOf(f, 1), 0);
    QVERIFY(!QDir(f.dataFolder() + u"ABC"_s).exists());
}

void TestDGenelSilme::yearDeletionMovesItsFolder()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s);
    f.newYear(2023);
    f.newYear(2024);
    f.dialogs->clear();
    // Delete acts on the current row, so the cursor is set on 2024 first.
    QVERIFY(f.module->Yil_Ds->Locate(u"CALISMA_YILI"_s, 2024));

    f.dialogs->answer(NkDialogService::No);
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Yil_Ds->Delete());
    QVERIFY(QDir(f.dataFolder() + u"ABC/2024"_s).exists());

    // Removes the question answered with no, so the list below holds only the second attempt.
    f.dialogs->clear();
    f.dialogs->answer(NkDialogService::Yes);
    f.module->Yil_Ds->Delete();
    const QStringList moved = subfolders(f.backupFolder() + u"/Silinenler/ABC"_s);
    QCOMPARE(moved.size(), 1);
    QVERIFY(moved[0].startsWith(u"2024_"_s));
    QCOMPARE(f.dialogs->texts(),
             (QStringList{SilOnayi, u"Silinen çalışma yılı klasöre taşındı;\r\n"_s
                                        + QDir::toNativeSeparators(f.backupFolder() + u"/Silinenler/ABC/"_s + moved[0])}));
    // The company's folder stays, since 2023 is still in it.
    QCOMPARE(subfolders(f.dataFolder() + u"ABC"_s), QStringList{u"2023"_s});
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), 1);
}

void TestDGenelSilme::failedYearMoveKeepsTheYear()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s);
    f.newYear(2024);
    // The backup folder lies inside the year to be moved, and a folder cannot be moved into
    // itself.
    f.settings->values.insert(u"YEDEKDIZIN"_s, f.dataFolder() + u"ABC/2024/yedek"_s);
    f.dialogs->clear();
    f.dialogs->answer(NkDialogService::Yes);
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Yil_Ds->Delete());
    QCOMPARE(f.dialogs->texts(),
             (QStringList{SilOnayi, u"Çalışma yılı silinemedi.\r\nDiğer kullanıcıların bağlı olmadıklarından emin "
                                    "olunuz."_s}));
    QVERIFY(QDir(f.dataFolder() + u"ABC/2024"_s).exists());
    QCOMPARE(f.module->Yil_Ds->RecordCount(), 1);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), 1);
}

// Across disks a year folder is copied, then removed; removing goes on past
// a file it cannot remove. The year stays, whole, and nothing is left behind.
void TestDGenelSilme::moveAcrossDisksStoppedHalfWayLosesNothing()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s);
    f.newYear(2024);
    const QString year = f.dataFolder() + u"ABC/2024"_s;
    // /dev/shm is normally a file system in memory. A rename does not work between two file
    // systems, which forces the copy followed by removal that this test is about.
    QTemporaryDir otherDisk(u"/dev/shm/merkan_XXXXXX"_s);
    // On a machine where both paths are on one device, the move would be a plain rename and the
    // test would prove nothing, so it is skipped.
    if (!otherDisk.isValid() || QStorageInfo(otherDisk.path()).device() == QStorageInfo(year).device())
        QSKIP("needs /dev/shm on a disk of its own");
    // Files at different depths make it likely that some are already removed when the locked one
    // stops the removal, so there is something to put back.
    for (const QString &name : {u"a.txt"_s, u"b/c.txt"_s, u"d/e/f.txt"_s, u"g/kilitli.txt"_s}) {
        QVERIFY(QDir().mkpath(QFileInfo(year + u'/' + name).path()));
        QFile file(year + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(name.toUtf8()) == name.size());
    }
    // An immutable file can be read and copied but not removed, so the copy succeeds and the
    // removal of the source fails.
    const ImmutableFile locked(year + u"/g/kilitli.txt"_s);
    if (!locked.isSet())
        QSKIP("chattr +i is not allowed here");
    // Taken before the deletion, with the locked file in place, as the state that has to be found
    // again byte for byte.
    const QStringList before = filesWithDigests(year);

    f.settings->values.insert(u"YEDEKDIZIN"_s, otherDisk.path());
    f.dialogs->clear();
    f.dialogs->answer(NkDialogService::Yes);
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Yil_Ds->Delete());
    QCOMPARE(filesWithDigests(year), before);
    // The copy on the other disk has to be cleared away too, or the year would lie in two places.
    QCOMPARE(subfolders(otherDisk.path() + u"/Silinenler/ABC"_s), QStringList());
    QCOMPARE(f.module->Yil_Ds->RecordCount(), 1);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), 1);
}

void TestDGenelSilme::folderThatCannotGoBackIsNamed_data()
{
    QTest::addColumn<bool>("company");
    QTest::newRow("company") << true;
    QTest::newRow("working year") << false;
}

// The database refuses the deletion after the year folders moved to another
// disk, and meanwhile a file of the moved 2023 folder became one that cannot
// be removed: that folder cannot go back. The failure names where it lies,
// the other years are back, and the log-in makes no databases in its place.
void TestDGenelSilme::folderThatCannotGoBackIsNamed()
{
    QFETCH(bool, company);
    DataModuleFixture f;
    f.start();
    companiesWithYears(f);
    const QString year = f.dataFolder() + u"ABC/2023"_s;
    QTemporaryDir otherDisk(u"/dev/shm/merkan_XXXXXX"_s);
    if (!otherDisk.isValid() || QStorageInfo(otherDisk.path()).device() == QStorageInfo(year).device())
        QSKIP("needs /dev/shm on a disk of its own");
    QFile file(year + u"/kilitli.txt"_s);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("2023") == 4);
    file.close();
    const QStringList before = filesWithDigests(year);
    f.settings->values.insert(u"YEDEKDIZIN"_s, otherDisk.path());
    // The refusal must come from a table whose rows this deletion removes: a branch of the
    // company, or the year itself.
    const QString table = company ? u"SUBE"_s : u"SIRKET_YIL"_s;
    f.exec(u"CREATE EXCEPTION SILME_REDDI 'deletion refused'"_s);
    f.exec(u"CREATE TRIGGER SILINMEZ FOR %1 BEFORE DELETE AS BEGIN EXCEPTION SILME_REDDI; END"_s.arg(table));
    const QString moved = otherDisk.path() + u"/Silinenler/ABC/"_s;
    // Filled only while the deletion runs and kept to the end of the test, so the file stays fixed
    // during the attempt to move it back. It is declared after otherDisk and therefore destroyed
    // before it.
    std::optional<ImmutableFile> locked;
    // The cast gives both branches of the condition the same base type.
    NkDataSet *deleted = company ? static_cast<NkDataSet *>(f.module->Sirket_Ds) : f.module->Yil_Ds;
    // Runs when the folders have moved and the rows are not yet deleted, the only moment to lock
    // the file at its new place. If the moved folder is not found, locked stays empty and the
    // check after the deletion fails.
    deleted->BeforeApplyUpdates = [&](NkDataSet &) {
        const QStringList found = QDir(moved).entryList({u"2023_*"_s}, QDir::Dirs);
        if (found.size() == 1)
            locked.emplace(moved + found.first() + u"/kilitli.txt"_s);
    };
    // A year's deletion needs the cursor on 2023; a company's deletion takes its three years
    // anyway.
    if (!company)
        QVERIFY(f.module->Yil_Ds->Locate(u"CALISMA_YILI"_s, 2023));
    f.dialogs->answer(NkDialogService::Yes);
    QString message;
    try {
        deleted->Delete();
        QFAIL("the deletion went through");
    } catch (const NkError &error) {
        message = error.message();
    }
    QVERIFY(locked);
    // Checked this late because the lock is attempted only inside the deletion.
    if (!locked->isSet())
        QSKIP("chattr +i is not allowed here");
    const QStringList lying = QDir(moved).entryList({u"2023_*"_s}, QDir::Dirs);
    QCOMPARE(lying.size(), 1);
    QVERIFY2(message.contains(u"deletion refused"_s), qPrintable(message));
    // The place where the folder now lies comes first and the place where it belongs second, so
    // the user can move it by hand.
    QVERIFY2(message.contains(u"\r\nTaşınan klasör geri alınamadı : "_s + QDir::toNativeSeparators(moved + lying.first())
                              + u" -> "_s + QDir::toNativeSeparators(year)),
             qPrintable(message));
    // The folder left in the backup place must be complete, as it holds the year's only full set
    // of files.
    QCOMPARE(filesWithDigests(moved + lying.first()), before);
    // A folder named 2023 stands at the old path as well, so the mere presence of the folder does
    // not show that the year is back.
    QCOMPARE(subfolders(f.dataFolder() + u"ABC"_s), (QStringList{u"2022"_s, u"2023"_s, u"2024"_s}));
    QCOMPARE(rowsOf(f, 2), 7);

    // the other years' databases missing, for the check to make them
    for (const QString &other : {u"ABC/2022/"_s, u"ABC/2024/"_s}) {
        const QString folder = f.dataFolder() + other;
        for (const QString &database : QDir(folder).entryList({u"*.FDB"_s}, QDir::Files))
            QVERIFY(QFile::remove(folder + database));
    }
    // The set-up recorded its own creations; only those of the check at log-in are wanted.
    f.module->created.clear();
    f.module->leaveFiles = true;
    f.module->VeritabanlariniKontrolEt();
    // Databases made here would be empty and would take the place of the year that still lies in
    // the backup folder. 2022 and 2024 show that the check does make missing ones.
    QVERIFY2(f.module->created.filter(u"|ABC|2023|"_s).isEmpty(), qPrintable(f.module->created.join(u'\n')));
    QVERIFY(!f.module->created.filter(u"|ABC|2022|"_s).isEmpty());
    QVERIFY(!f.module->created.filter(u"|ABC|2024|"_s).isEmpty());
}

// SQL Server: a year whose databases cannot be detached (in use) stops the
// company's deletion, and the years detached before it are attached again.
void TestDGenelSilme::yearInUseAttachesTheOthersAgain()
{
    DataModuleFixture f;
    f.start();
    companiesWithYears(f);
    // The years are detached in ascending order: 2022 goes through, 2023 is refused and 2024 is
    // not reached, so only 2022 has to be attached again.
    f.module->detachRefusedFor = f.dataFolder() + u"ABC/2023/"_s;
    f.dialogs->answer(NkDialogService::Yes);
    QVERIFY_THROWS_EXCEPTION(NkError, f.module->Sirket_Ds->Delete());
    QCOMPARE(f.module->detached, QStringList{f.dataFolder() + u"ABC/2022/"_s});
    QCOMPARE(f.module->attached, QStringList{u"DB1|"_s + f.dataFolder() + u"ABC/2022/X.MDF"_s});
    QCOMPARE(subfolders(f.dataFolder() + u"ABC"_s), (QStringList{u"2022"_s, u"2023"_s, u"2024"_s}));
    QCOMPARE(rowsOf(f, 2), 7);
}

// On Firebird a rename never fails on an open file: an outside attachment
// holding a transaction on a year's database refuses the removal before
// anything moves, the holder named; its later commit goes into the live
// database.
void TestDGenelSilme::attachedYearIsNotMoved_data()
{
    QTest::addColumn<bool>("wholeCompany");
    QTest::newRow("year") << false;
    QTest::newRow("company") << true;
}

void TestDGenelSilme::attachedYearIsNotMoved()
{
    QFETCH(bool, wholeCompany);
    DataModuleFixture f;
    f.start();
    // The holder below needs a real database file to attach to.
    f.createDatabasesForReal();
    f.newCompany(u"ABC"_s);
    f.newYear(2024);
    const QString database = f.dataFolder() + u"ABC/2024/DOSYA_2.FDB"_s;
    QVERIFY(QFileInfo::exists(database));
    auto holder = TestDatabase::connectionTo(database);
    holder->Open();
    dbRun(*holder, {u"CREATE TABLE SONRA (AD VARCHAR(10))"_s});
    // Taken before the transaction begins; only the number of files is used later, since the
    // holder's work may change the bytes of the database.
    const QStringList before = filesWithDigests(f.dataFolder() + u"ABC"_s);
    holder->StartTransaction();
    // Left uncommitted, so the holder has work in progress while the deletion is tried.
    holder->ExecuteDirect(u"INSERT INTO SONRA (AD) VALUES ('SONRA')"_s);

    f.dialogs->clear();
    f.dialogs->answer(NkDialogService::Yes);
    if (wholeCompany)
        QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Sirket_Ds->Delete());
    else
        QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Yil_Ds->Delete());
    // The text after the question; value gives an empty string if there is none, and the next
    // check then fails instead of reading past the end.
    const QString refusal = f.dialogs->texts().value(1);
    QVERIFY2(refusal.startsWith(wholeCompany ? SilinemediSirket : SilinemediYil), qPrintable(refusal));
    QVERIFY2(refusal.contains(QDir::toNativeSeparators(database)), qPrintable(refusal));
    // The user name is compared in upper case, the form in which Firebird reports ordinary names.
    QVERIFY2(refusal.contains(TestDatabase::user().toUpper()), qPrintable(refusal));
    QCOMPARE(filesWithDigests(f.dataFolder() + u"ABC"_s).size(), before.size());
    QVERIFY(!QDir(f.backupFolder() + u"/Silinenler/ABC"_s).exists() || subfolders(f.backupFolder() + u"/Silinenler/ABC"_s).isEmpty());
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), 1);

    holder->Commit();
    // Closes the holder's connection, so the row is read back through a new one from the file at
    // the year's own path.
    holder.reset();
    auto live = TestDatabase::connectionTo(database);
    live->Open();
    QCOMPARE(dbScalar(*live, u"SELECT AD FROM SONRA"_s).toString(), u"SONRA"_s);
}

// A rollover or a year's making in another program holds the company's
// folder (shared) while it works: the removal is refused, nothing moves.
void TestDGenelSilme::yearMadeOrRolledOverElsewhereIsNotMoved()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s);
    f.newYear(2024);
    {
        // A shared lock lets other shared holders in and shuts out an exclusive one, so the
        // refusal shows that the removal asks for the folder exclusively.
        const platform::FolderLock elsewhere(f.dataFolder() + u"ABC"_s, platform::FolderLock::Kind::Shared);
        QVERIFY(!elsewhere.refused());
        f.dialogs->clear();
        f.dialogs->answer(NkDialogService::Yes);
        // The refusal comes after the question but before the move, as the year's folder is still
        // in place.
        QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Yil_Ds->Delete());
        // the holder named: here a run of this very program
        QCOMPARE(f.dialogs->texts(), (QStringList{SilOnayi, SilinemediYil + u"\r\n"_s + platform::holderLine({})}));
        QCOMPARE(subfolders(f.dataFolder() + u"ABC"_s), QStringList{u"2024"_s});
    }
    // The same deletion goes through once the block has released the lock, so nothing else had
    // stopped it.
    f.dialogs->clear();
    f.dialogs->answer(NkDialogService::Yes);
    f.module->Yil_Ds->Delete();
    QVERIFY(subfolders(f.dataFolder() + u"ABC"_s).isEmpty());
}

// What the removal in another program meets while this one makes a year's
// databases.
void TestDGenelSilme::aYearsMakingHoldsItsCompanysFolder()
{
    DataModuleFixture f;
    f.start();
    f.createDatabasesForReal();
    f.newCompany(u"ABC"_s);
    int tried = 0;
    int refusedCount = 0;
    QTimer removalElsewhere;
    // The timer can fire only if newYear serves events on this thread while it works; each tick
    // then plays the removal in another program.
    QObject::connect(&removalElsewhere, &QTimer::timeout, [&] {
        // Getting the creation lock means that no creation is under way, so it is given back at
        // once and the tick is not counted.
        if (nkCreationLock().tryLock()) {
            nkCreationLock().unlock();
            return;
        }
        ++tried;
        // The lock is a temporary, released at the end of the condition, so a tick that did get it
        // would not hinder the creation.
        if (platform::FolderLock(f.dataFolder() + u"ABC"_s, platform::FolderLock::Kind::Exclusive).refused())
            ++refusedCount;
    });
    removalElsewhere.start(5);
    f.newYear(2024);
    removalElsewhere.stop();
    // Without this check a run with no ticks would pass, as 0 refusals equal 0 tries.
    QVERIFY(tried > 0);
    // With 12 tries there must be 12 refusals; one lock granted would mean a moment in which the
    // folder could be moved away.
    QCOMPARE(refusedCount, tried);
    // Once the year is made, the folder is free again, so a later removal is not blocked.
    QVERIFY(!platform::FolderLock(f.dataFolder() + u"ABC"_s, platform::FolderLock::Kind::Exclusive).refused());
}

MERKAN_TEST_GUILESS_MAIN(TestDGenelSilme)
#include "tst_dgenel_silme.moc"
