// FilterSort.Ini: fixed records of 541 bytes found by key, rewritten in place.
#include "core/NkErrors.h"
#include "formkit/NkFilterSortFile.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Fills the first of the five sort columns; the other columns stay empty and their flags keep
// their defaults.
NkFilterSortRecord record(const QString &key, const QString &first, bool descending)
{
    NkFilterSortRecord r;
    r.key = key;
    r.columns[0] = first;
    r.descending[0] = descending;
    return r;
}

// A file that cannot be opened gives an empty array, so the size checks in the tests fail instead
// of comparing stale data.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The folder is shared by all tests of the class, so cleanup removes the file after each one.
class TestFilterSortFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(u"FilterSort.Ini"_s); }

private Q_SLOTS:
    void cleanup() { QFile::remove(path()); }

    // Pins the offsets. The key has a length byte at 0 and 30 bytes of text, then come five
    // columns of 1 + 100 bytes from 31 on, then five flag bytes. Column 2 thus starts at 31 + 2 *
    // 101 = 233, the flags at 31 + 5 * 101 = 536, and the record ends at 541.
    void recordLayout()
    {
        NkFilterSortRecord r;
        r.key = u"2TA_ŞirketF"_s;
        r.columns = {u"S.KISA_ADI"_s, QString(), u"S.SIRKETKODU"_s, QString(), u"X"_s};
        r.descending = {true, false, false, true, false};
        QByteArray expected(541, '\0');
        // The key takes 11 bytes because Ş is the single byte DE of the Turkish code page. The
        // literal is split after the length since a hex escape would otherwise swallow the digit
        // 2.
        expected.replace(0, 12, QByteArray("\x0B" "2TA_\xDE" "irketF"));
        expected.replace(31, 11, QByteArray("\x0AS.KISA_ADI"));
        expected.replace(233, 13, QByteArray("\x0CS.SIRKETKODU"));
        expected.replace(435, 2, QByteArray("\x01X"));
        expected[536] = 1;
        expected[539] = 1;
        QCOMPARE(NkFilterSortFile::Encode(r), expected);
        const NkFilterSortRecord back = NkFilterSortFile::Decode(expected);
        QCOMPARE(back.key, r.key);
        QCOMPARE(back.columns, r.columns);
        QCOMPARE(back.descending, r.descending);
    }

    void textsAreCutToTheirFields()
    {
        NkFilterSortRecord r;
        r.key = QString(40, u'K');
        r.columns[0] = QString(120, u'C');
        const QByteArray bytes = NkFilterSortFile::Encode(r);
        QCOMPARE(int(quint8(bytes.at(0))), 30);
        QCOMPARE(int(quint8(bytes.at(31))), 100);
        // Byte 132 is the length of the second column; it stays zero if the long first column does
        // not run over.
        QCOMPARE(bytes.at(31 + 101), '\0');
        // the cut key still finds its record
        const NkFilterSortFile file(path());
        file.Write(r);
        QVERIFY(file.Find(QString(40, u'K')).has_value());
    }

    // The third write meets an existing key and replaces the first record in place, so the file
    // stays at two records and TB keeps its position. The search is case-sensitive.
    void secondSaveOverwritesNewFormAppends()
    {
        const NkFilterSortFile file(path());
        QVERIFY(!file.Find(u"TA"_s));
        file.Write(record(u"TA"_s, u"A.X"_s, false));
        file.Write(record(u"TB"_s, u"B.X"_s, true));
        file.Write(record(u"TA"_s, u"A.Y"_s, true));
        const QByteArray bytes = bytesOf(path());
        QCOMPARE(bytes.size(), 2 * 541);
        QCOMPARE(bytes.left(541), NkFilterSortFile::Encode(record(u"TA"_s, u"A.Y"_s, true)));
        QCOMPARE(bytes.mid(541), NkFilterSortFile::Encode(record(u"TB"_s, u"B.X"_s, true)));
        QCOMPARE(file.Find(u"TB"_s)->columns[0], u"B.X"_s);
        QVERIFY(!file.Find(u"tb"_s));
    }

    // The 100 stray bytes make the file 641 long. Rewriting TA brings it back to 541, so the next
    // new record starts on a record boundary, where a search can find it.
    void cutRecordAtTheEndIsReplaced()
    {
        const NkFilterSortFile file(path());
        file.Write(record(u"TA"_s, u"A.X"_s, false));
        {
            QFile raw(path());
            QVERIFY(raw.open(QIODevice::Append));
            raw.write(QByteArray(100, 'z'));
        }
        file.Write(record(u"TA"_s, u"A.Z"_s, false));
        QCOMPARE(bytesOf(path()).size(), 541);
        file.Write(record(u"TC"_s, u"C.X"_s, false));
        QCOMPARE(bytesOf(path()).size(), 2 * 541);
        QCOMPARE(file.Find(u"TC"_s)->columns[0], u"C.X"_s);
    }

    void unwritableFileRaises()
    {
        // The folder "missing" is not created by the write; the failure has to reach the caller as
        // an NkError.
        const NkFilterSortFile file(m_dir.filePath(u"missing/FilterSort.Ini"_s));
        QVERIFY_THROWS_EXCEPTION(NkError, file.Write(record(u"TA"_s, u"A.X"_s, false)));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestFilterSortFile)
#include "tst_filtersortfile.moc"
