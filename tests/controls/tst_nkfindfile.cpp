/*
 * Builds a small tree of files once, scans it with different settings and compares the list found
 * with the expected one. A scan takes its folder, pattern and options from the finder's members
 * and leaves its result in Files, so these are set before ScanFiles is called. The scan cases come
 * from a data table and only read the tree, so they don't depend on each other. The last tests
 * check that a missing folder clears old results, and which values a new finder and a new base
 * form start with.
 */
#include "controls/NkFindFile.h"
#include "controls/NkFormBaseU.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The file finder, and the base form's published settings.
class TestNkFindFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // A second folder beside the scanned one, so that links to it really lead out of the tree.
    QTemporaryDir m_outside;

    // Makes an empty file, with its parent folders first because opening a file does not create
    // them.
    void write(const QString &name) const
    {
        QDir(m_root.path()).mkpath(QFileInfo(name).path());
        QFile file(m_root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The names cover what a scan has to decide: "b" is made before "a" to show the ordering,
        // one file misses the pattern, two lie one and two folders deep, and a folder and a file
        // are hidden by their leading dot.
        for (const char *name : {"b.bck", "a.bck", "notlar.txt", "sub/c.bck", "sub/deeper/e.bck", ".gizli/d.bck",
                                 "sub/.x.bck", "salt.bck"})
            write(QString::fromLatin1(name));
        // Taking away the write permission makes this the read-only file of the option cases. It
        // is done last because the file had to be opened for writing first.
        QFile::setPermissions(m_root.filePath(u"salt.bck"_s), QFile::ReadOwner | QFile::ReadGroup);
        QFile outsideFile(QDir(m_outside.path()).filePath(u"f.bck"_s));
        QVERIFY(outsideFile.open(QIODevice::WriteOnly));
        // links lead out of the tree; the finder takes neither
        QVERIFY(QFile::link(m_outside.path(), m_root.filePath(u"baglanti"_s)));
        // The link itself ends in .bck, so it matches the pattern and is left out only because it
        // is a link.
        QVERIFY(QFile::link(outsideFile.fileName(), m_root.filePath(u"sub/kisayol.bck"_s)));
    }

    void scans_data()
    {
        QTest::addColumn<bool>("subFiles");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("namesOnly");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("folder only") << false << int(TNkFindFile::foAnyFile) << true << false
                                     << QStringList{u"a.bck"_s, u"b.bck"_s, u"salt.bck"_s};
        // A folder's own files come before those of its subfolders, so sub/c.bck stands before
        // sub/deeper/e.bck. The hidden file .x.bck is listed, but the hidden folder .gizli is not
        // entered.
        QTest::newRow("tree, own entries first")
            << true << int(TNkFindFile::foAnyFile) << false << false
            << QStringList{u"a.bck"_s, u"b.bck"_s, u"salt.bck"_s, u"sub/.x.bck"_s, u"sub/c.bck"_s,
                           u"sub/deeper/e.bck"_s};
        // Sorting runs over the whole result and not folder by folder: .x.bck from sub comes
        // first, because a dot sorts before letters, and salt.bck from the root comes last.
        QTest::newRow("names sorted") << true << int(TNkFindFile::foAnyFile) << true << true
                                      << QStringList{u".x.bck"_s, u"a.bck"_s, u"b.bck"_s, u"c.bck"_s, u"e.bck"_s,
                                                     u"salt.bck"_s};
        // Of the six files in the tree, salt.bck drops out as read-only and .x.bck as hidden,
        // which leaves four.
        QTest::newRow("archive only: no read-only or hidden files")
            << true << int(TNkFindFile::foArchive) << true << false
            << QStringList{u"a.bck"_s, u"b.bck"_s, u"c.bck"_s, u"e.bck"_s};
        QTest::newRow("read-only allowed") << false << int(TNkFindFile::foArchive | TNkFindFile::foReadOnly) << true
                                           << false << QStringList{u"a.bck"_s, u"b.bck"_s, u"salt.bck"_s};
    }
    void scans()
    {
        QFETCH(bool, subFiles);
        QFETCH(int, options);
        QFETCH(bool, namesOnly);
        QFETCH(bool, sorted);
        QFETCH(QStringList, expected);
        TNkFindFile finder;
        finder.CurDirectory = m_root.path();
        finder.FileName = u"*.bck"_s;
        finder.SubFiles = subFiles;
        finder.Options = TNkFindFile::FileOptions(options);
        finder.ScanFiles(namesOnly, sorted);
        // The table holds relative paths because the temporary folder's name is known only at run
        // time. A scan for full paths needs the root put in front.
        if (!namesOnly)
            for (QString &name : expected)
                name = QDir(m_root.path()).filePath(name);
        QCOMPARE(finder.Files, expected);
    }

    void missingFolderLeavesNothing()
    {
        TNkFindFile finder;
        // An old entry is put in first, so an empty list afterwards shows that the scan cleared it
        // even though the folder "yok" does not exist.
        finder.Files = QStringList{u"eski"_s};
        finder.CurDirectory = m_root.filePath(u"yok"_s);
        finder.ScanFiles(true, true);
        QVERIFY(finder.Files.isEmpty());
    }

    void defaults()
    {
        TNkFindFile finder;
        QCOMPARE(finder.CurDirectory, u"C:"_s);
        QCOMPARE(finder.FileName, u"*.*"_s);
        QCOMPARE(finder.Options, TNkFindFile::FileOptions(TNkFindFile::foAnyFile));
        QVERIFY(!finder.SubFiles);
        // About accepts a write but goes on reading as its fixed text.
        finder.setProperty("About", u"x"_s);
        QCOMPARE(finder.property("About").toString(), u"s1.04"_s);

        TNkFormBaseF form;
        QCOMPARE(form.property("FormDurumKodu").toInt(), -1);
        QCOMPARE(form.property("NesneOzellestirmeYuklendi").toBool(), false);
        // setProperty returns true only for a property declared in the class, so this also fails
        // if FormPrefix is no longer published under that name.
        QVERIFY(form.setProperty("FormPrefix", u"F_STOK"_s));
        QCOMPARE(form.FormPrefix, u"F_STOK"_s);
    }
};

MERKAN_TEST_MAIN(TestNkFindFile)
#include "tst_nkfindfile.moc"
