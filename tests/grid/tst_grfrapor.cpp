/*
 * Runs chart reports from their text definitions through to grouped rows and the viewer form,
 * against a real database list. A test writes the definitions, binds a TNkGridGrfRapor to the open
 * query and the grid with Ayarla, and picks one report with RaporOku; only then can it ask for the
 * grouped query, fill the data or show the chart. The grouping may be done by a statement on the
 * server or by walking the list in memory, and the central test holds the two against each other
 * and against plain totals. Two further tests check labels and statement text without any report.
 */
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "grid/NkGrafikU.h"
#include "grid/NkGridGrfRapor.h"
#include "grid/NkGrfRaporSql.h"
#include "tests/grid/ToolsFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// One row of a grouped table: the group's label and each series' value.
struct GroupRow
{
    QString label;
    QList<double> values;
};

// Walks the table from its first record to the end and leaves it there, so the caller's position
// is lost. The label is taken as displayed, the values as numbers; values[i] belongs to the i-th
// name in series.
QList<GroupRow> rowsOf(NkDataSet &table, const QString &groupField, const QStringList &series)
{
    QList<GroupRow> rows;
    for (table.First(); !table.Eof(); table.Next()) {
        GroupRow row{table.FieldByName(groupField).DisplayText(), {}};
        for (const QString &name : series)
            row.values << table.FieldByName(name).AsFloat();
        rows << row;
    }
    return rows;
}

} // namespace

// Chart reports over a Firebird list: definitions read from their file,
// grouped on the server and in memory with the same results.
class TestGrfRapor : public QObject
{
    Q_OBJECT

    std::unique_ptr<ToolsFixture> f;
    QString definitions;

    // Each call replaces the whole file, so the definitions of one call are the only ones a report
    // can find. They are written below a section line with an empty name.
    void writeDefinitions(const QByteArray &lines)
    {
        QFile file(definitions);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[]\r\n" + lines);
    }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        f = std::make_unique<ToolsFixture>();
        // More sales over months, days, hours and weekdays, some without a count.
        QStringList rows;
        // Row 8, for example, gets code '2', amount 20, no count and the time 2026-04-04 10:30.
        // The remainders keep months within 1 to 5, days within 1 to 19 and hours within 8 to 13,
        // so each date is valid. Each fourth row has a NULL count, which sets COUNT(ADET) apart
        // from COUNT(TUTAR).
        for (int i = 5; i <= 24; ++i)
            rows << u"INSERT INTO SATIS VALUES (%1, 'Satış %1', '%2', %3, %4, TIMESTAMP '2026-%5-%6 %7:30:00')"_s
                        .arg(i)
                        .arg(i % 3)
                        .arg(i * 2.5)
                        .arg(i % 4 == 0 ? u"NULL"_s : QString::number(i))
                        .arg(1 + i % 5, 2, 10, QChar(u'0'))
                        .arg(1 + i % 7 * 3, 2, 10, QChar(u'0'))
                        .arg(8 + i % 6, 2, 10, QChar(u'0'));
        dbRun(*f->connection, rows);
        // The list was opened before these rows were added, so it is opened again to take them in.
        f->query.Close();
        f->query.Open();
        definitions = f->tools.GrafikDosyaAdi(f->grid());
    }
    void cleanup() { f.reset(); }

    void definitionFileNameFollowsTheForm()
    {
        QCOMPARE(definitions, f->genel.IniDizini() + u"Graphics/f_SatisListeF_NKRXDBGrid1.ini"_s);
    }

    void serverAndMemoryGiveTheSameGroups_data()
    {
        // Kind -1 groups by the field's own value, the others by a period or a part of the date.
        // Kinds 6 and 7 yield a number, the hour or the weekday, and no longer a date.
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("kind");
        QTest::newRow("code") << u"SATIS.KOD"_s << -1;
        QTest::newRow("day of a time stamp") << u"SATIS.TARIH"_s << -1;
        QTest::newRow("day") << u"SATIS.TARIH"_s << 0;
        QTest::newRow("week") << u"SATIS.TARIH"_s << 1;
        QTest::newRow("month") << u"SATIS.TARIH"_s << 2;
        QTest::newRow("quarter") << u"SATIS.TARIH"_s << 3;
        QTest::newRow("year") << u"SATIS.TARIH"_s << 5;
        QTest::newRow("hour") << u"SATIS.TARIH"_s << 6;
        QTest::newRow("weekday") << u"SATIS.TARIH"_s << 7;
    }
    void serverAndMemoryGiveTheSameGroups()
    {
        QFETCH(QString, group);
        QFETCH(int, kind);
        // After the report's name come the group field and then one entry per series, as
        // field=operation=colour. Operation 1 sums and 2 counts, so the amount appears twice, once
        // for each. [ANALIZGUN] carries the kind of grouping.
        writeDefinitions(u"Satış=Satış=%1,SATIS.TUTAR=1=255,SATIS.ADET=2=65280,SATIS.TUTAR=2=0,,[ANALIZGUN]=%2\r\n"_s.arg(group)
                             .arg(kind)
                             .toUtf8());
        TNkGridGrfRapor rapor;
        rapor.Ayarla(&f->genel, &f->query, definitions, &f->grid());
        rapor.RaporOku(u"Satış"_s);
        QCOMPARE(rapor.AnalizTipi, kind);
        // The definition holds just a name; KaynakAlan is the field of the list it was matched to,
        // and null when there is none.
        QVERIFY(rapor.GrupAlan.KaynakAlan);

        std::unique_ptr<TNkAdQuery> grouped = rapor.GrupSorgusu();
        QVERIFY2(grouped, "the list's SQL groups on the server");
        QCOMPARE(grouped->Tag, 1);
        // The flag says whether the rows come grouped already. With false, VeriTopla gets the
        // plain list and does the grouping itself.
        const auto onServer = rapor.VeriTopla(*grouped, true);
        const auto inMemory = rapor.VeriTopla(f->query, false);

        // The hour and the weekday come in a column named GRUPFIELD. The other kinds keep the
        // field's own name without its table: SATIS.TARIH by month is found in TARIH.
        const QString groupField = kind >= 6 ? u"GRUPFIELD"_s : NkGrfRaporSql::BareName(group);
        // The amount is summed and counted: the count takes a column of its own.
        const QStringList series{u"TUTAR"_s, u"ADET"_s, u"TUTAR_3"_s};
        const QList<GroupRow> server = rowsOf(*onServer, groupField, series);
        const QList<GroupRow> memory = rowsOf(*inMemory, groupField, series);
        QCOMPARE(server.size(), memory.size());
        // With a single group the two ways would agree on order whatever they did.
        QVERIFY(server.size() > 1);
        double total = 0;
        double counted = 0;
        double amounts = 0;
        // Periods are labelled from the date in memory and from the server's
        // period key, each in its own words; the groups and their order agree.
        const bool sameLabels = kind < 0 || kind > 5;
        for (qsizetype i = 0; i < server.size(); ++i) {
            if (sameLabels)
                QCOMPARE(memory[i].label, server[i].label);
            // The values are compared exactly, without a tolerance. The amounts added in init are
            // multiples of 2.5, which a double holds exactly, so the order of summing makes no
            // difference.
            QCOMPARE(memory[i].values, server[i].values);
            total += server[i].values[0];
            counted += server[i].values[1];
            amounts += server[i].values[2];
        }
        // The totals are also held against ungrouped statements, because a row dropped by both
        // ways of grouping would go unnoticed in the comparison above.
        QCOMPARE(total, dbScalar(*f->connection, u"SELECT SUM(TUTAR) FROM SATIS"_s).toDouble());
        // COUNT of a column passes over NULL, so the rows without a count must not be counted in
        // memory either.
        QCOMPARE(counted, dbScalar(*f->connection, u"SELECT COUNT(ADET) FROM SATIS"_s).toDouble());
        QCOMPARE(amounts, dbScalar(*f->connection, u"SELECT COUNT(TUTAR) FROM SATIS"_s).toDouble());
    }

    void groupLabels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("hour 9") << 6 << QVariant(9) << u"09:00 - 09:59"_s;
        QTest::newRow("monday") << 7 << QVariant(1) << u"Pazartesi"_s;
        QTest::newRow("sunday") << 7 << QVariant(7) << u"Pazar"_s;
        // Weekdays run from 1 to 7; a number outside that range gives an empty label, not an
        // error.
        QTest::newRow("no such day") << 7 << QVariant(8) << QString();
        // The last six digits of the key are the year and the month: 2026 and 03 give 2026-Mart.
        QTest::newRow("month key") << 2 << QVariant(u"2202603"_s) << u"2026-Mart"_s;
        QTest::newRow("empty") << 6 << QVariant() << QString();
    }
    void groupLabels()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, label);
        TNkMemoryData table;
        // The field takes the type of the value. An invalid QVariant is no string, so the empty
        // case runs on an integer field. The row is never posted; the label is read while it is
        // still being edited.
        NkField &field = table.CreateField(u"G"_s, value.typeId() == QMetaType::QString ? NkDataType::String
                                                                                      : NkDataType::Integer, 10);
        table.Open();
        table.Append();
        field.SetValue(value);
        QCOMPARE(NkGrfRaporSql::GroupLabel(kind, field), label);
    }

    void statementsForBothEngines_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("statement");
        // The group expression stands before this part and once more after it, because GROUP BY
        // repeats the expression and does not use the alias.
        const QString tail = u", SUM(T.X) X FROM T GROUP BY "_s;
        QTest::newRow("value") << int(dbtFirebird) << -1 << u"SELECT T.G"_s + tail + u"T.G"_s;
        QTest::newRow("FB month") << int(dbtFirebird) << 2
                                  << u"SELECT ANALIZGUNBUL(2,T.G) AS G"_s + tail + u"ANALIZGUNBUL(2,T.G)"_s;
        // For SQL Server a missing date is turned into 0 before it reaches the function; for
        // Firebird it is passed on as NULL.
        QTest::newRow("MS month") << int(dbtSQLServer) << 2
                                  << u"SELECT ANALIZGUNBUL(2,COALESCE(T.G,0)) AS G"_s + tail
                                         + u"ANALIZGUNBUL(2,COALESCE(T.G,0))"_s;
        QTest::newRow("FB hour") << int(dbtFirebird) << 6
                                 << u"SELECT EXTRACT(HOUR FROM T.G) AS GRUPFIELD"_s + tail + u"EXTRACT(HOUR FROM T.G)"_s;
        QTest::newRow("MS hour") << int(dbtSQLServer) << 6
                                 << u"SELECT DATEPART(HOUR, T.G) AS GRUPFIELD"_s + tail + u"DATEPART(HOUR, T.G)"_s;
        // Firebird numbers the weekdays from Sunday = 0. Sunday gives (0 + 6) mod 7 + 1 = 7 and
        // Monday (1 + 6) mod 7 + 1 = 1, the numbering that the group labels expect.
        QTest::newRow("FB weekday") << int(dbtFirebird) << 7
                                    << u"SELECT (MOD(EXTRACT(WEEKDAY FROM T.G) + 6, 7) + 1) AS GRUPFIELD"_s + tail
                                           + u"(MOD(EXTRACT(WEEKDAY FROM T.G) + 6, 7) + 1)"_s;
        // The weekday number of SQL Server depends on @@DATEFIRST, so that is added to cancel it
        // out. With 7, Monday is 2 and (2 + 7 + 5) % 7 + 1 = 1; with 1, Monday is 1 and (1 + 1 +
        // 5) % 7 + 1 = 1.
        QTest::newRow("MS weekday") << int(dbtSQLServer) << 7
                                    << u"SELECT ((DATEPART(WEEKDAY, T.G) + @@DATEFIRST + 5) % 7 + 1) AS GRUPFIELD"_s
                                           + tail + u"((DATEPART(WEEKDAY, T.G) + @@DATEFIRST + 5) % 7 + 1)"_s;
    }
    void statementsForBothEngines()
    {
        QFETCH(int, engine);
        QFETCH(int, kind);
        QFETCH(QString, statement);
        QCOMPARE(NkGrfRaporSql::GroupStatement(TDatabaseType(engine), kind, u"T.G"_s, false, u"SUM(T.X) X"_s, u"T"_s),
                 statement);
    }

    void definitionsNameOnlyFieldsOfTheList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("field");
        QTest::newRow("origin") << u"SATIS.TUTAR"_s << true;
        // Placed inside SUM( ) as it stands, this text would close the bracket, bring a FROM of
        // its own and turn the rest into a comment. Names from the file therefore count only when
        // they match a field of the list.
        QTest::newRow("statement") << u"SATIS.TUTAR) FROM RDB$DATABASE --"_s << false;
        QTest::newRow("two dots") << u"A.B.C"_s << false;
        QTest::newRow("unknown column") << u"SATIS.YOK"_s << false;
    }
    void definitionsNameOnlyFieldsOfTheList()
    {
        QFETCH(QString, name);
        QFETCH(bool, field);
        writeDefinitions(u"R=R=SATIS.KOD,%1=1=255,,[ANALIZGUN]=-1\r\n"_s.arg(name).toUtf8());
        TNkGridGrfRapor rapor;
        rapor.Ayarla(&f->genel, &f->query, definitions, &f->grid());
        rapor.RaporOku(u"R"_s);
        // An entry whose name matches nothing is still kept; it has no field, and the report then
        // yields no grouped query.
        QCOMPARE(rapor.Veriler.size(), size_t(1));
        QCOMPARE(rapor.Veriler[0].KaynakAlan != nullptr, field);
        QCOMPARE(rapor.GrupSorgusu() != nullptr, field);
    }

    void unreadablePartsTakeTheirDefaults()
    {
        // B stands first in the file so that the order of the names below shows sorting, not file
        // order.
        writeDefinitions("B=B=SATIS.KOD,SATIS.TUTAR=x=y,,[ANALIZGUN]=z\r\nA=A=SATIS.KOD,SATIS.ADET=2=65280,,[ANALIZGUN]=-1\r\n");
        TNkGridGrfRapor rapor;
        rapor.Ayarla(&f->genel, &f->query, definitions, &f->grid());
        QStringList names;
        rapor.RaporListesi(names);
        QCOMPARE(names, (QStringList{u"A"_s, u"B"_s}));
        rapor.RaporOku(u"B"_s);
        // Text where a number belongs falls back to a default: x to operation 1, y to colour 255
        // and z to kind -1.
        QCOMPARE(rapor.Veriler[0].IslemTuru, 1);
        QCOMPARE(rapor.Veriler[0].Renk, 255u);
        QCOMPARE(rapor.AnalizTipi, -1);
        rapor.RaporSil(u"B"_s);
        // The reports are read again after the deletion, and of A and B one is left.
        rapor.RaporlariOku();
        QCOMPARE(rapor.Raporlar.size(), size_t(1));
    }

    void fromAtALineStartGroupsInMemory()
    {
        writeDefinitions("R=R=SATIS.KOD,SATIS.TUTAR=1=255,,[ANALIZGUN]=-1\r\n");
        f->query.Close();
        // A line break stands before FROM here in place of a space. No grouped query comes from
        // such a statement, and GrafikDoldur has to fill MemData by grouping the list itself.
        f->query.SetSQL(u"SELECT BLKODU, ADI, KOD, TUTAR, ADET, TARIH\nFROM SATIS"_s);
        f->query.Open();
        TNkGridGrfRapor rapor;
        rapor.Ayarla(&f->genel, &f->query, definitions, &f->grid());
        rapor.RaporOku(u"R"_s);
        QVERIFY(!rapor.GrupSorgusu());
        rapor.GrafikDoldur();
        QVERIFY(rapor.MemData);
        QCOMPARE(rapor.MemData->RecordCount(), 6); // '0', '0123', '1', '2', 'X1' and the empty code
    }

    void seriesShowSortedByCaption()
    {
        writeDefinitions("R=R=SATIS.KOD,SATIS.TUTAR=1=255,SATIS.ADET=2=65280,,[ANALIZGUN]=-1\r\n");
        TNkGridGrfRapor rapor;
        rapor.Ayarla(&f->genel, &f->query, definitions, &f->grid());
        rapor.RaporOku(u"R"_s);
        rapor.GrafikDoldur();
        // The definition names the amount first, yet Adet sorts before Tutar. Captions, field
        // names and colours are parallel lists and must move together: 65280 stays with ADET and
        // 255 with TUTAR.
        QCOMPARE(rapor.Basliklar, (QStringList{u"Adet"_s, u"Tutar ₺"_s}));
        QCOMPARE(rapor.AlanAdlari, (QStringList{u"ADET"_s, u"TUTAR"_s}));
        QCOMPARE(rapor.Renkler, (std::vector<quint32>{65280, 255}));
    }

    void previewShowsTheViewerAndFreesIt()
    {
        writeDefinitions("R=R=SATIS.TARIH,SATIS.TUTAR=1=255,SATIS.ADET=2=65280,,[ANALIZGUN]=2\r\n");
        TNkGridGrfRapor rapor;
        rapor.Ayarla(&f->genel, &f->query, definitions, &f->grid());
        rapor.RaporOku(u"R"_s);
        int shownRows = -1;
        // GrafikGoster does not return until its form is closed, so the check is queued beforehand
        // and runs inside the form's event loop. Rejecting the form ends that loop; without it the
        // test would hang.
        QTimer::singleShot(0, this, [&] {
            if (!rapor.GrafikForm)
                return;
            // The rows are counted while the form is open, since MemData is gone once GrafikGoster
            // returns. The -1 set above remains if the form never came up.
            shownRows = rapor.MemData ? rapor.MemData->RecordCount() : -1;
            nkSaveScreenshot(rapor.GrafikForm->grab(), u"grafik_rapor_onizleme"_s);
            rapor.GrafikForm->reject();
        });
        rapor.GrafikGoster();
        QVERIFY(f->dialogs->texts().isEmpty());
        QCOMPARE(shownRows, 6); // five months and the sales without a date
        QVERIFY(!rapor.GrafikForm);
        QVERIFY(!rapor.MemData);
    }

    void emptyListShowsItsMessage()
    {
        f->query.Close();
        f->query.SetSQL(u"SELECT BLKODU, KOD, TUTAR FROM SATIS WHERE BLKODU < 0"_s);
        f->query.Open();
        TNkGridGrfRapor rapor;
        rapor.Ayarla(&f->genel, &f->query, definitions, &f->grid());
        rapor.GrafikGoster();
        // No report was chosen with RaporOku; the message about the empty list is the one text
        // shown.
        QCOMPARE(f->dialogs->texts().join(u'\n'), u"Listelenmiş kayıt bulunamadı."_s);
    }
};

MERKAN_TEST_MAIN(TestGrfRapor)
#include "tst_grfrapor.moc"
