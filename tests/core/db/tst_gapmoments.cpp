// Moments whose reading the machine's zone skips (its daylight-saving gap)
// stay the stored date and time: read, shown, compared, posted and bound
// without the zone, on a Turkish installation's machine (Europe/Istanbul).
#include "core/db/NkBindValue.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkColumnValue.h"
#include "core/db/NkFieldText.h"
#include "core/db/NkMoment.h"
#include "core/db/NkNextRow.h"
#include "tests/support/MachineZone.h"
#include "tests/support/QueryDatabase.h"
#include "tests/support/TestMain.h"

#include <QLocale>
#include <QTest>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString Reading = u"yyyy-MM-dd HH:mm:ss.zzz"_s;

struct MomentFixture : QueryDatabase
{
    MomentFixture()
        : QueryDatabase({u"CREATE TABLE ANI (BLKODU BIGINT NOT NULL PRIMARY KEY, ZAMAN TIMESTAMP, ADI VARCHAR(20))"_s,
                         u"INSERT INTO ANI (BLKODU, ZAMAN, ADI) VALUES (1, '2016-03-27 03:30:00', 'bir')"_s})
    {
    }

    // The column as the server writes it in text, zone-free; "<null>" for NULL.
    QString stored(qint64 key, const QString &column = u"ZAMAN"_s) const
    {
        return dbScalar(*connection,
                        u"SELECT COALESCE(CAST(%1 AS VARCHAR(40)), '<null>') FROM ANI WHERE BLKODU = %2"_s.arg(column)
                            .arg(key))
            .toString();
    }
};

QDateTime skipped() { return QDateTime(QDate(2016, 3, 27), QTime(3, 30)); }

} // namespace

using SetMoment = std::function<void(NkField &, const MomentFixture &)>;
Q_DECLARE_METATYPE(SetMoment)

class TestGapMoments : public QObject
{
    Q_OBJECT

    std::optional<MachineZone> m_zone;

private Q_SLOTS:
    void initTestCase()
    {
        m_zone.emplace(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }
    void cleanupTestCase()
    {
        QLocale::setDefault(QLocale::c());
        m_zone.reset();
    }

    // The texts a copy and a typing user give read as the moment they name.
    void textsReadAsTheMomentTheyName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed"); // as a field reads what a user types, else as a copy writer does
        QTest::addColumn<QString>("reading");
        QTest::newRow("ISO, 2015's gap") << u"2015-03-29 03:30"_s << false << u"2015-03-29 03:30:00.000"_s;
        QTest::newRow("day first, 2015's gap") << u"29.03.2015 03:30"_s << false << u"2015-03-29 03:30:00.000"_s;
        QTest::newRow("ISO, 2016's gap") << u"2016-03-27 03:30"_s << false << u"2016-03-27 03:30:00.000"_s;
        QTest::newRow("ISO with T and fraction") << u"2016-03-27T03:59:59.250"_s << false
                                                 << u"2016-03-27 03:59:59.250"_s;
        QTest::newRow("a day whose midnight is skipped") << u"1964-05-15"_s << false << u"1964-05-15 00:00:00.000"_s;
        QTest::newRow("typed in the gap") << u"27.03.2016 03:30"_s << true << u"2016-03-27 03:30:00.000"_s;
        QTest::newRow("typed, a skipped midnight") << u"15.05.1964"_s << true << u"1964-05-15 00:00:00.000"_s;
        QTest::newRow("typed, just before the gap") << u"27.03.2016 02:59:59"_s << true << u"2016-03-27 02:59:59.000"_s;
    }
    void textsReadAsTheMomentTheyName()
    {
        QFETCH(QString, text);
        QFETCH(bool, typed);
        QFETCH(QString, reading);
        const QVariant value = typed ? nkDateTimeFromText(text, NkDataType::DateTime, QLocale())
                                     : nkColumnValue(NkColumnKind::Stamp, text).value_or(QVariant());
        QVERIFY(value.toDateTime().isValid());
        QCOMPARE(value.toDateTime().toString(Reading), reading);
        QCOMPARE(nkBindValue(value), value);
    }

    // Two readings in the gap are two moments, and each comes before the
    // reading after the gap that Qt would take it for.
    void momentsCompareByTheirReading()
    {
        const QVariant half(nkMoment(QDate(2016, 3, 27), QTime(3, 30)));
        const QVariant threeQuarters(nkMoment(QDate(2016, 3, 27), QTime(3, 45)));
        const QVariant after(QDateTime(QDate(2016, 3, 27), QTime(4, 30)));
        QVERIFY(!nkSameValue(half, threeQuarters));
        QCOMPARE(nkCompareValues(half, threeQuarters), -1);
        QCOMPARE(nkCompareValues(threeQuarters, half), 1);
        QVERIFY(!nkSameValue(half, after));
        QCOMPARE(nkCompareValues(half, after), -1);
        // as Qt's driver hands a stored reading in the gap
        QVERIFY(nkSameValue(half, QVariant(skipped())));
        QCOMPARE(nkBindValue(QVariant(skipped())).toDateTime().toString(Reading), u"2016-03-27 03:30:00.000"_s);
        QCOMPARE(nkAsDateTime(QVariant(skipped())), half.toDateTime());
    }

    // However a field gets a moment in the gap, the row keeps its reading.
    void postedFieldsKeepTheReading_data()
    {
        QTest::addColumn<SetMoment>("set");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("from a date and a time, as an edit makes it")
            << SetMoment([](NkField &z, auto &) { z.SetAsDateTime(skipped()); }) << u"2016-03-27 03:30:00.0000"_s
            << u"27.03.2016 03:30:00"_s;
        QTest::newRow("typed") << SetMoment([](NkField &z, auto &) { z.SetText(u"29.03.2015 03:45:10"_s); })
                               << u"2015-03-29 03:45:10.0000"_s << u"29.03.2015 03:45:10"_s;
        QTest::newRow("a date whose midnight is skipped")
            << SetMoment([](NkField &z, auto &) { z.SetValue(QDate(1964, 5, 15)); }) << u"1964-05-15 00:00:00.0000"_s
            << u"15.05.1964"_s;
        QTest::newRow("another row's stored reading") << SetMoment([](NkField &z, const MomentFixture &f) {
            auto other = f.query(u"SELECT ZAMAN FROM ANI WHERE BLKODU = 1"_s);
            other->Open();
            z.SetValue(other->Fields(0)->Value());
        }) << u"2016-03-27 03:30:00.0000"_s << u"27.03.2016 03:30:00"_s;
    }
    void postedFieldsKeepTheReading()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(SetMoment, set);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        MomentFixture f;
        auto q = f.query(u"SELECT BLKODU, ZAMAN FROM ANI"_s);
        q->Open();
        q->Append();
        q->FieldByName(u"BLKODU"_s).SetValue(2);
        set(q->FieldByName(u"ZAMAN"_s), f);
        q->Post();
        QCOMPARE(f.stored(2), stored);
        q->Close();
        q->Open();
        QVERIFY(q->Locate(u"BLKODU"_s, 2));
        QCOMPARE(q->FieldByName(u"ZAMAN"_s).DisplayText(), shown);
        QVERIFY(q->FieldByName(u"ZAMAN"_s).AsDateTime().isValid());
    }

    // A stored reading in the gap is read whole, and a change to another one is written.
    void aReadingChangedInTheGapIsWritten()
    {
        REQUIRE_TEST_DATABASE();
        MomentFixture f;
        auto q = f.query(u"SELECT BLKODU, ZAMAN, ADI FROM ANI"_s);
        q->Open();
        NkField &zaman = q->FieldByName(u"ZAMAN"_s);
        QVERIFY(zaman.AsDateTime().isValid());
        QCOMPARE(zaman.AsDateTime().toString(Reading), u"2016-03-27 03:30:00.000"_s);
        q->Edit();
        q->FieldByName(u"ADI"_s).SetAsString(u"iki"_s);
        q->Post();
        QCOMPARE(f.stored(1), u"2016-03-27 03:30:00.0000"_s);
        q->Edit();
        zaman.SetAsDateTime(QDateTime(QDate(2016, 3, 27), QTime(3, 45)));
        q->Post();
        QCOMPARE(f.stored(1), u"2016-03-27 03:45:00.0000"_s);
        QVERIFY(q->Locate(u"ZAMAN"_s, QDateTime(QDate(2016, 3, 27), QTime(3, 45))));
    }

    // A parameter bound from a date and a time in the gap, and a value read
    // from the driver bound again as a copy does, keep the reading.
    void boundMomentsKeepTheReading()
    {
        REQUIRE_TEST_DATABASE();
        MomentFixture f;
        auto insert = f.query(u"INSERT INTO ANI (BLKODU, ZAMAN) VALUES (:K, :Z)"_s);
        insert->ParamByName(u"K"_s).SetValue(3);
        insert->ParamByName(u"Z"_s).SetValue(QDateTime(QDate(2015, 3, 29), QTime(3, 5)));
        insert->ExecSQL();
        QCOMPARE(f.stored(3), u"2015-03-29 03:05:00.0000"_s);

        auto find = f.query(u"SELECT BLKODU FROM ANI WHERE ZAMAN = :Z"_s);
        find->ParamByName(u"Z"_s).SetValue(skipped());
        find->Open();
        QCOMPARE(find->Fields(0)->AsInteger(), 1);
        find->Close();

        QSqlQuery read = nkRunBound(*f.connection, u"SELECT ZAMAN FROM ANI WHERE BLKODU = 1"_s);
        QVERIFY(nkNextRow(read));
        const QVariant asRead = read.value(0);
        read = QSqlQuery();
        nkRunBound(*f.connection, u"INSERT INTO ANI (BLKODU, ZAMAN) VALUES (?, ?)"_s, {4, asRead});
        QCOMPARE(f.stored(4), u"2016-03-27 03:30:00.0000"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestGapMoments)
#include "tst_gapmoments.moc"
