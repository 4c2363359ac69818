#include "core/NkErrors.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/TSQLHelper.h"
#include "tests/support/DatabaseTypeMetaType.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(NkDataType)

class TestSqlHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertStatement_data()
    {
        QTest::addColumn<TDatabaseType>("engine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("firebird")
            << dbtFirebird
            << u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TUTAR,TARIHI,GUN,SAAT,ACIKLAMA,KOD) VALUES(GEN_ID(CARIHR_GEN, 1),"
               u"3000000001,'12.5','5.Jan.2024 13.4.5','5.Jan.2024','13.4.5','O''Neil','K1')"_s;
        QTest::newRow("sql server")
            << dbtSQLServer
            << u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TUTAR,TARIHI,GUN,SAAT,ACIKLAMA,KOD) VALUES(GEN_ID(CARIHR_GEN, 1),"
               u"3000000001,'12.5','5.Jan.2024 13:4:5','5.Jan.2024','13:4:5','O''Neil','K1')"_s;
    }

    void insertStatement()
    {
        QFETCH(TDatabaseType, engine);
        QFETCH(QString, expected);
        TNkGenelCmp genel;
        genel.DatabaseType = engine;
        genel.SadeceTarih = true;
        TSQLHelper helper;
        helper.GenelCmp = &genel;
        const QDateTime moment(QDate(2024, 1, 5), QTime(13, 4, 5));
        helper.AddField(NkDataType::String, u"BLKODU"_s, false, u"GEN_ID(CARIHR_GEN, 1)"_s);
        helper.AddField(NkDataType::LargeInt, u"BLCRKODU"_s, false, qint64(3000000001));
        helper.AddField(NkDataType::Float, u"TUTAR"_s, false, 12.5);
        helper.AddField(NkDataType::DateTime, u"TARIHI"_s, false, moment);
        helper.AddField(NkDataType::Date, u"GUN"_s, false, moment);
        helper.AddField(NkDataType::Time, u"SAAT"_s, false, QTime(13, 4, 5));
        helper.AddField(NkDataType::String, u"ACIKLAMA"_s, true, u"O'Neil"_s);
        helper.AddField(NkDataType::WideString, u"KOD"_s, true, u"K1"_s);
        QCOMPARE(helper.GetInsertSQL(u"CARIHR"_s, false), expected);
        QCOMPARE(helper.Count(), 8);
        helper.GetInsertSQL(u"CARIHR"_s, true);
        QCOMPARE(helper.Count(), 0);
    }

    void columnValues_data()
    {
        QTest::addColumn<NkDataType>("fieldClass");
        QTest::addColumn<QVariant>("nullValue");
        QTest::addColumn<bool>("quote");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        const QVariant noNullValue;
        QTest::newRow("integer") << NkDataType::Integer << noNullValue << false << QVariant(42) << u"42"_s;
        QTest::newRow("small integer from text") << NkDataType::SmallInt << noNullValue << false << QVariant(u"7"_s)
                                                 << u"7"_s;
        QTest::newRow("null integer") << NkDataType::Integer << noNullValue << false << QVariant() << u"NULL"_s;
        QTest::newRow("blank integer, own null") << NkDataType::LargeInt << QVariant(u"0"_s) << false
                                                 << QVariant(u" "_s) << u"0"_s;
        QTest::newRow("float zero is null") << NkDataType::Float << noNullValue << false << QVariant(0.0)
                                            << u"NULL"_s;
        QTest::newRow("float zero, own null") << NkDataType::Float << QVariant(u"0"_s) << false << QVariant(0.0)
                                              << u"0"_s;
        QTest::newRow("currency") << NkDataType::Currency << noNullValue << false << QVariant(-3.75) << u"'-3.75'"_s;
        QTest::newRow("float null") << NkDataType::Float << noNullValue << false << QVariant() << u"NULL"_s;
        QTest::newRow("no date") << NkDataType::DateTime << noNullValue << false << QVariant() << u"NULL"_s;
        QTest::newRow("date, the date-only switch off") << NkDataType::Date << noNullValue << false
                                          << QVariant(QDate(2024, 3, 9)) << u"'9.Mar.2024 0.0.0'"_s;
        QTest::newRow("no time") << NkDataType::Time << QVariant(u"NULL"_s) << false << QVariant() << u"NULL"_s;
        QTest::newRow("invalid time") << NkDataType::Time << noNullValue << false << QVariant(QTime()) << u"NULL"_s;
        QTest::newRow("invalid date-time") << NkDataType::DateTime << noNullValue << false << QVariant(QDateTime())
                                           << u"NULL"_s;
        QTest::newRow("line breaks become blanks") << NkDataType::String << noNullValue << true
                                                   << QVariant(u"A\r\nB\rC\nD"_s) << u"'A B C D'"_s;
        QTest::newRow("blank text") << NkDataType::String << noNullValue << true << QVariant(u"  "_s) << u"NULL"_s;
        QTest::newRow("text reading null") << NkDataType::String << QVariant(u"''"_s) << true << QVariant(u"Null"_s)
                                           << u"''"_s;
        QTest::newRow("other kinds are left empty") << NkDataType::Blob << noNullValue << true << QVariant(u"x"_s)
                                                    << QString();
    }

    void columnValues()
    {
        QFETCH(NkDataType, fieldClass);
        QFETCH(QVariant, nullValue);
        QFETCH(bool, quote);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        TNkGenelCmp genel;
        TSQLHelper helper;
        helper.GenelCmp = &genel;
        QCOMPARE(helper.FieldValueSQL(RSQLHelper{fieldClass, u"F"_s, value, quote, nullValue}), expected);
    }

    // Values the machine's zone would read otherwise are written as they read.
    void momentsTheZoneSkipsKeepTheirReading_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a date whose midnight is skipped") << QVariant(QDate(1964, 5, 15)) << u"'15.May.1964 0.0.0'"_s;
        QTest::newRow("ISO text in the gap") << QVariant(u"2016-03-27T03:30:00"_s) << u"'27.Mar.2016 3.30.0'"_s;
    }
    void momentsTheZoneSkipsKeepTheirReading()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        const MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        TNkGenelCmp genel;
        TSQLHelper helper;
        helper.GenelCmp = &genel;
        QCOMPARE(helper.FieldValueSQL(RSQLHelper{NkDataType::DateTime, u"F"_s, value, false, {}}), expected);
        const QVariant skipped(QDateTime(QDate(2016, 3, 27), QTime(3, 30)));
        QCOMPARE(helper.FieldValueSQL(RSQLHelper{NkDataType::DateTime, u"F"_s, skipped, false, {}}),
                 u"'27.Mar.2016 3.30.0'"_s);
    }

    void noColumnsNoStatement()
    {
        TSQLHelper helper;
        QCOMPARE(helper.GetInsertSQL(u"T"_s, true), QString());
    }

    void failedConversionSaysWhat()
    {
        TNkGenelCmp genel;
        TSQLHelper helper;
        helper.GenelCmp = &genel;
        helper.AddField(NkDataType::Integer, u"ADET"_s, false, u"on iki"_s);
        try {
            helper.GetInsertSQL(u"T"_s, false);
            QFAIL("a value that is no number was written");
        } catch (const NkError &error) {
            QCOMPARE(error.message(),
                     u"Not Assigned Value in SQLHelper.\nFieldClass = Integer\nFieldName = ADET\nFieldValue = on iki"_s);
        }
    }
};

MERKAN_TEST_GUILESS_MAIN(TestSqlHelper)
#include "tst_sqlhelper.moc"
