#include "platform/TreeRemoval.h"
#include "tests/support/ImmutableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// A folder others may write in is removed by name: a link in it, or in its
// place, goes as a name and what it points to stays as it was.
class TestTreeRemoval : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void removesByNameNeverFollowingALink_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("a link to a folder in the path's place") << u"top link to folder"_s;
        QTest::newRow("a link to a file in the path's place") << u"top link to file"_s;
        QTest::newRow("a dangling link in the path's place") << u"top dangling link"_s;
        QTest::newRow("a plain file in the path's place") << u"plain file"_s;
        QTest::newRow("a folder holding links, files and folders") << u"folder"_s;
        QTest::newRow("nothing there") << u"nothing"_s;
    }

    void removesByNameNeverFollowingALink()
    {
        QFETCH(QString, shape);
        QTemporaryDir work;
        // what a link points to: a folder with a file and a folder of its own
        const QString outside = work.filePath(u"outside"_s);
        QVERIFY(QDir().mkpath(outside + u"/inner"_s));
        writeFile(outside + u"/kept.txt"_s, "korunur");
        writeFile(outside + u"/inner/kept.txt"_s, "korunur");
        const QString target = work.filePath(u"year/olusturuluyor.tmp"_s);
        QVERIFY(QDir().mkpath(work.filePath(u"year"_s)));
        if (shape == u"top link to folder")
            QVERIFY(QFile::link(outside, target));
        else if (shape == u"top link to file")
            QVERIFY(QFile::link(outside + u"/kept.txt"_s, target));
        else if (shape == u"top dangling link")
            QVERIFY(QFile::link(work.filePath(u"none"_s), target));
        else if (shape == u"plain file")
            writeFile(target, "yarım");
        else if (shape == u"folder") {
            QVERIFY(QDir().mkpath(target + u"/sub/deeper"_s));
            writeFile(target + u"/PELMAR.FDB"_s, "yarım");
            writeFile(target + u"/sub/deeper/x"_s, "x");
            QVERIFY(QFile::link(outside, target + u"/folder link"_s));
            QVERIFY(QFile::link(outside, target + u"/sub/deeper/folder link"_s));
            QVERIFY(QFile::link(outside + u"/kept.txt"_s, target + u"/sub/file link"_s));
        }

        QVERIFY(platform::removeTree(target));
        QVERIFY(!QFileInfo(target).exists());
        QVERIFY(!QFileInfo(target).isSymLink());
        QVERIFY(QDir(work.filePath(u"year"_s)).exists());
        for (const QString &file : {u"/kept.txt"_s, u"/inner/kept.txt"_s}) {
            QFile kept(outside + file);
            QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(file));
            QCOMPARE(kept.readAll(), QByteArray("korunur"));
        }
        // a trailing separator names the same entry, not what a link points to
        QVERIFY(QFile::link(outside, target));
        QVERIFY(platform::removeTree(target + u'/'));
        QVERIFY(!QFileInfo(target).isSymLink());
        QVERIFY(QFile::exists(outside + u"/inner/kept.txt"_s));
    }

    // A link in place of a company's year folder: where others may write in
    // the company's folder (the database server's user, say), it is never
    // followed to what stands under the making folder's name at its target;
    // where only the program's own user or root can have put it, it is.
    void followsALinkAboveOnlyWhereNoOneElseWrites_data()
    {
        QTest::addColumn<QString>("link");          // the year folder's link, from the company's folder
        QTest::addColumn<bool>("othersWrite");      // in the company's folder
        QTest::addColumn<bool>("sharedOthersWrite"); // in "shared", where the relative link leads
        QTest::addColumn<bool>("followed");
        QTest::newRow("others write beside the link") << u"{outside}/2024"_s << true << false << false;
        QTest::newRow("only the owner writes beside the link") << u"{outside}/2024"_s << false << false << true;
        QTest::newRow("a relative link, only the owner writes") << u"../../outside/2024"_s << false << false << true;
        QTest::newRow("a link to a link beside which others write")
            << u"../../shared/2024"_s << false << true << false;
        QTest::newRow("a link to a link, only the owner writes") << u"../../shared/2024"_s << false << false << true;
    }

    void followsALinkAboveOnlyWhereNoOneElseWrites()
    {
        QFETCH(QString, link);
        QFETCH(bool, othersWrite);
        QFETCH(bool, sharedOthersWrite);
        QFETCH(bool, followed);
        QTemporaryDir work;
        const QString outside = work.filePath(u"outside"_s);
        QVERIFY(QDir().mkpath(outside + u"/2024/olusturuluyor.tmp"_s));
        writeFile(outside + u"/2024/olusturuluyor.tmp/PELMAR.FDB"_s, "korunur");
        const QString company = work.filePath(u"data/ABC"_s);
        const QString shared = work.filePath(u"shared"_s);
        QVERIFY(QDir().mkpath(company));
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(QFile::link(outside + u"/2024"_s, shared + u"/2024"_s));
        QVERIFY(QFile::link(QString(link).replace(u"{outside}"_s, outside), company + u"/2024"_s));
        const auto open = [](const QString &folder, bool others) {
            const QFileDevice::Permissions owner =
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
            return QFile::setPermissions(folder, others ? owner | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                                | QFileDevice::ExeOther
                                                         : owner);
        };
        QVERIFY(open(company, othersWrite));
        QVERIFY(open(shared, sharedOthersWrite));

        const QString making = company + u"/2024/olusturuluyor.tmp"_s;
        QCOMPARE(platform::removeTree(making), followed);
        QCOMPARE(QFile::exists(outside + u"/2024/olusturuluyor.tmp/PELMAR.FDB"_s), !followed);
        QVERIFY(QFileInfo(company + u"/2024"_s).isSymLink());
        // nothing under the name: nothing to remove, wherever the link leads
        if (followed)
            QVERIFY(platform::removeTree(making));
    }

    // removing goes on past what cannot go, and says so
    void saysWhenSomethingStays()
    {
        QTemporaryDir work;
        const QString folder = work.filePath(u"folder"_s);
        QVERIFY(QDir().mkpath(folder + u"/inner"_s));
        writeFile(folder + u"/inner/stays"_s, "x");
        writeFile(folder + u"/goes"_s, "x");
        {
            ImmutableFile stays(folder + u"/inner/stays"_s);
            if (!stays.isSet())
                QSKIP("files cannot be made immutable here");
            QVERIFY(!platform::removeTree(folder));
            QVERIFY(QFile::exists(folder + u"/inner/stays"_s));
            QVERIFY(!QFile::exists(folder + u"/goes"_s));
        }
        QVERIFY(platform::removeTree(folder));
        QVERIFY(!QFileInfo::exists(folder));
    }
};

QTEST_GUILESS_MAIN(TestTreeRemoval)
#include "tst_treeremoval.moc"
