/*
 * Runs the grid's text, HTML, XML and workbook exports and compares the files with what separate
 * readers get back: raw bytes for text, Python for HTML, QXmlStreamReader for XML and XlsReaders
 * for the workbook. The export slots start from the ToolsFixture that init() builds anew for each
 * test, call one export on f->tools and check the returned file name before reading the file. The
 * fixture's shellCalls and dialogs record what would have been opened or said, so refusals can be
 * checked too. The data-driven slots write no file and pass single values to the NkGridExports
 * helpers.
 */
#include "controls/NkMemoryData.h"
#include "core/db/NkField.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkGridExports.h"
#include "tests/grid/ToolsFixture.h"
#include "tests/grid/xls/XlsReaders.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStringDecoder>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, so a missing export fails the caller's
// comparison.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The date field fills two columns of the text export, hence the tab. The default QLocale formats
// both parts, so the expected text follows the locale the test runs under.
QString dateAndTime(const QDateTime &value)
{
    const QLocale locale;
    return locale.toString(value.date(), QLocale::ShortFormat) + u'\t'
           + locale.toString(value.time(), QLocale::ShortFormat);
}

// Rows of <TD> cells as Python's HTML parser reads them.
QJsonArray htmlCells(const QString &fileName)
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {QStringLiteral(HTML_CELLS_SCRIPT), fileName});
    // A failed parser run is only warned about here. Output that is not a JSON array becomes an
    // empty one, and the caller's row count then fails the test.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning("html parser failed: %s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// ROW elements as a standard XML parser reads them: element name -> text.
QList<QList<std::pair<QString, QString>>> xmlRows(const QString &fileName, QString *error)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&file);
    QList<QList<std::pair<QString, QString>>> rows;
    while (xml.readNextStartElement()) {
        // Going on without reading leaves the reader inside ROWS, so the next call finds its first
        // child, the first row.
        if (xml.name() == u"ROWS"_s)
            continue;
        QList<std::pair<QString, QString>> row;
        // This returns false at the row's own end tag, which leaves the reader ready for the next
        // row beside it.
        while (xml.readNextStartElement()) {
            // The name has to be copied first: readElementText() moves the reader on to the end
            // tag, and name() is only a view of the current token.
            const QString name = xml.name().toString();
            row << std::pair{name, xml.readElementText()};
        }
        rows << row;
    }
    // On malformed input the rows read so far are still returned, so callers check the error text
    // before they use them. Without an error the string is left untouched.
    if (xml.hasError())
        *error = xml.errorString();
    return rows;
}

} // namespace

// The grid tools' exports of a real list, read back by independent readers.
class TestGridExports : public QObject
{
    Q_OBJECT

    std::unique_ptr<ToolsFixture> f;

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        f = std::make_unique<ToolsFixture>();
    }
    void cleanup() { f.reset(); }

    void textExportMatchesByteForByte()
    {
        // A folder in the way of Temp1.txt, as a file another program holds.
        QDir().mkpath(f->tempFolder() + u"Temp1.txt"_s);
        // The folder cannot be opened for writing as a file, so the export has to move on to the
        // next number and return Temp2.txt.
        const QString fileName = f->tools.ExceleAktar(1);
        QCOMPARE(fileName, f->tempFolder() + u"Temp2.txt"_s);
        // The recorded pair is what to open and its parameters. With argument 1 the file itself is
        // opened and the parameters stay empty.
        QCOMPARE(f->shellCalls, (QStringList{fileName, QString()}));

        // One title line and four records. The date field has two titles and two cells, and empty
        // fields keep their tabs, as in the second record, which ends with three of them. The lira
        // sign becomes TL, quotes vanish, line breaks become blanks, and text with a leading zero
        // is written as a formula, so 0123 becomes ="0123".
        const QStringList lines{
            u"Adı\tKod\tTutar TL\tAdet\tKayıt Tarihi\tKayıt Saati"_s,
            u"A & B <c> q\t=\"0123\"\t10\t1\t"_s + dateAndTime(QDateTime(QDate(2026, 3, 5), QTime(9, 15))),
            u"Satır1 Satır2\tX1\t20\t\t\t"_s,
            u"cr x lf y tab z\t=\"0\"\t30\t3\t"_s + dateAndTime(QDateTime(QDate(2026, 3, 6), QTime(14, 0))),
            u"son ]]> TL\t\t\t4\t"_s + dateAndTime(QDateTime(QDate(2026, 4, 1), QTime(9, 40)))};
        // The UTF-16 little-endian byte order mark comes first in the file.
        QByteArray expected("\xFF\xFE", 2);
        const QString text = lines.join(u"\r\n"_s) + u"\r\n"_s;
        // size() counts UTF-16 units, so the byte count is twice that. The units are taken in the
        // machine's own order, which agrees with the mark on a little-endian host.
        expected += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QCOMPARE(readAll(fileName), expected);
    }

    void officeSuiteGetsTheFileToOpen()
    {
        // Argument 3 chooses the office suite: localc is started and the quoted file name goes
        // into its parameters, where argument 1 opens the file directly.
        const QString fileName = f->tools.ExceleAktar(3);
        QCOMPARE(f->shellCalls, (QStringList{u"localc"_s, u"-o \""_s + fileName + u'"'}));
    }

    void textCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("textField");
        QTest::addColumn<QString>("written");
        // The formula form keeps a spreadsheet from reading the text as the number 123. The next
        // row shows that a number field is left as it is.
        QTest::newRow("leading zero") << u"0123"_s << true << u"=\"0123\""_s;
        QTest::newRow("number field keeps its zero") << u"0"_s << false << u"0"_s;
        QTest::newRow("quotes dropped") << u"a\"b\""_s << true << u"ab"_s;
        QTest::newRow("CR LF one blank") << u"a\r\nb"_s << true << u"a b"_s;
        // Only the CR may be replaced. Code that took CR and the following character as a pair
        // would lose the b.
        QTest::newRow("lone CR keeps the next character") << u"a\rbc"_s << true << u"a bc"_s;
        QTest::newRow("LF") << u"a\nb"_s << true << u"a b"_s;
        // The lone LF gives one blank and the CR LF pair another, so three characters end as two
        // blanks.
        QTest::newRow("two breaks two blanks") << u"a\n\r\nb"_s << true << u"a  b"_s;
    }
    void textCells()
    {
        QFETCH(QString, cell);
        QFETCH(bool, textField);
        QFETCH(QString, written);
        QCOMPARE(NkGridExports::TextCell(cell, textField), written);
    }

    void htmlExportParsesWithItsTexts()
    {
        const QString fileName = f->tools.HTMLyeAktar();
        QCOMPARE(fileName, f->tempFolder() + u"Temp.html"_s);
        // The file opens with the UTF-8 byte order mark, directly followed by the root tag.
        QVERIFY(readAll(fileName).startsWith("\xEF\xBB\xBF<HTML>"));
        const QJsonArray rows = htmlCells(fileName);
        QCOMPARE(rows.size(), 5);
        const auto text = [&](int row, int col) { return rows[row].toArray()[col].toObject()[u"text"_s].toString(); };
        const auto cls = [&](int row, int col) { return rows[row].toArray()[col].toObject()[u"class"_s].toString(); };
        // Blanks in the texts come out as no-break spaces. The lira sign is kept here, unlike in
        // the text export.
        const QChar nbsp(0xA0);
        QCOMPARE(text(0, 2), u"Tutar"_s + nbsp + u"₺"_s);
        QCOMPARE(text(1, 0), u"A\u00a0&\u00a0B\u00a0<c>\u00a0\"q\""_s);
        // No formula wrapper here: the leading zero is written as plain text.
        QCOMPARE(text(1, 1), u"0123"_s);
        QCOMPARE(cls(1, 2), u"ALIGNRIGHT"_s);
        QCOMPARE(text(1, 2), u"10"_s);
        // An empty field still fills its cell with one no-break space and gets no alignment class,
        // although the field to its left holds a number.
        QCOMPARE(text(2, 3), QString(nbsp)); // empty cell
        QCOMPARE(cls(2, 3), QString());
        QCOMPARE(text(4, 0), u"son"_s + nbsp + u"]]>"_s + nbsp + u"₺"_s);
        // Each row has five cells, titles included, as the date field takes a single cell here and
        // two in the text export.
        for (const QJsonValue &row : rows)
            QCOMPARE(row.toArray().size(), 5);
    }

    void xmlExportParsesWithItsTexts()
    {
        const QString fileName = f->tools.XMLAktar();
        QCOMPARE(fileName, f->tempFolder() + u"Temp.xml"_s);
        QString error;
        const auto rows = xmlRows(fileName, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows.size(), 4);
        const QStringList names{u"ADI"_s, u"KOD"_s, u"TUTAR"_s, u"ADET"_s, u"TARIH"_s};
        // Empty fields must still write their elements: the second record has no ADET and no TARIH
        // value, yet its names have to match the full list.
        for (const auto &row : rows) {
            QStringList rowNames;
            for (const auto &[name, text] : row)
                rowNames << name;
            QCOMPARE(rowNames, names);
        }
        QCOMPARE(rows[0][0].second, u"A & B <c> \"q\""_s);
        // XML readers turn every line end into LF.
        QCOMPARE(rows[1][0].second, u"Satır1\nSatır2"_s);
        QCOMPARE(rows[2][0].second, u"cr\nx lf\ny tab z"_s);
        // A raw ]]> would end a CDATA section early, so its return in one piece shows that the
        // export splits it.
        QCOMPARE(rows[3][0].second, u"son ]]> ₺"_s);
        QCOMPARE(rows[0][1].second, u"0123"_s);
    }

    // Two rules work together. A character not allowed in the name becomes an underscore, and a
    // name that still may not start as it does gets one in front. So 1AD becomes _1AD, as a digit
    // is fine further on, while ªAD becomes _AD, where the replacement already makes a good start.
    // An emoji is two UTF-16 units but gives one underscore, and an empty field name gives a lone
    // one.
    void xmlNames_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("element");
        QTest::newRow("plain") << u"TUTAR"_s << u"TUTAR"_s;
        QTest::newRow("digit first") << u"1AD"_s << u"_1AD"_s;
        QTest::newRow("blank and markup") << u"A B<C>"_s << u"A_B_C_"_s;
        QTest::newRow("reserved prefix") << u"xmlAD"_s << u"_xmlAD"_s;
        QTest::newRow("dollar") << u"RDB$X"_s << u"RDB_X"_s;
        QTest::newRow("superscript two") << u"M²"_s << u"M_"_s;
        QTest::newRow("ordinal indicator first") << u"ªAD"_s << u"_AD"_s;
        QTest::newRow("Turkish letters kept") << u"ŞUBE_ADI_ğüıöç"_s << u"ŞUBE_ADI_ğüıöç"_s;
        QTest::newRow("Greek and Cyrillic kept") << u"ΣΥΝ_Сумма"_s << u"ΣΥΝ_Сумма"_s;
        QTest::newRow("ligature") << u"ĳ"_s << u"_"_s;
        QTest::newRow("outside the BMP") << u"A\U0001F600B"_s << u"A_B"_s;
        QTest::newRow("dot first") << u".AD"_s << u"_.AD"_s;
        QTest::newRow("empty") << QString() << u"_"_s;
    }
    void xmlNames()
    {
        QFETCH(QString, field);
        QFETCH(QString, element);
        QCOMPARE(NkGridExports::XmlElementName(field), element);
    }

    // Every character as a name of its own and inside one.
    void everyElementNameParses()
    {
        QStringList refused;
        for (char32_t c = 1; c < 0x10000; ++c) {
            // A surrogate alone is not a character. Leaving out these 2048 values keeps 63487
            // characters, each tried in two names.
            if (QChar::isSurrogate(c))
                continue;
            const QString character = QString::fromUcs4(&c, 1);
            // The first position of an XML name has stricter rules than the later ones, so each
            // character is tried alone and between A and 1.
            for (const QString &field : {character, u"A"_s + character + u"1"_s}) {
                const QString name = NkGridExports::XmlElementName(field);
                // arg() fills both marks at once, so the start and end tags carry the same name.
                QXmlStreamReader xml(u"<%1>x</%1>"_s.arg(name));
                // atEnd() also turns true after an error, so a refused name ends the loop as well.
                while (!xml.atEnd())
                    xml.readNext();
                if (xml.hasError())
                    refused << u"U+%1"_s.arg(quint32(c), 4, 16, QChar(u'0'));
            }
        }
        // Refusals are collected over the whole run, and the message lists the first 20 code
        // points at most.
        QVERIFY2(refused.isEmpty(), qPrintable(refused.mid(0, 20).join(u' ')));
    }

    void xmlExportOfNamesOutsideAscii()
    {
        // Table, source and grid are declared in this order so that they are destroyed in reverse,
        // the grid before the source and table it is attached to.
        TNkMemoryData table;
        table.CreateField(u"M²"_s, NkDataType::Float);
        table.CreateField(u"ªAD"_s, NkDataType::String, 20);
        table.CreateField(u"ŞUBE"_s, NkDataType::String, 20);
        table.Open();
        table.Append();
        table.FieldByName(u"M²"_s).SetValue(12.5);
        table.FieldByName(u"ªAD"_s).SetValue(u"Depo"_s);
        table.FieldByName(u"ŞUBE"_s).SetValue(u"Merkez"_s);
        table.Post();
        NkDataSource source;
        source.SetDataSet(&table);
        TNKRXDBGrid grid;
        grid.SetDataSource(&source);
        // This test writes its file itself instead of going through f->tools, so it makes the
        // folder first.
        QVERIFY(QDir().mkpath(f->tempFolder()));
        QFile file(f->tempFolder() + u"names.xml"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(NkGridExports::Xml(grid));
        file.close();
        QString error;
        const auto rows = xmlRows(file.fileName(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].size(), 3);
        // For the number only the element name is compared; the two text fields are compared with
        // their values too.
        QCOMPARE(rows[0][0].first, u"M_"_s);
        QCOMPARE(rows[0][1], (std::pair{u"_AD"_s, u"Depo"_s}));
        QCOMPARE(rows[0][2], (std::pair{u"ŞUBE"_s, u"Merkez"_s}));
    }

    void cdataDropsWhatXmlCannotCarry()
    {
        // The section is cut between ]] and >, so neither half contains the end mark: a]] closes
        // the first section and >b opens the second. The control character U+0001 is dropped. The
        // outermost section marks are not part of the result.
        QCOMPARE(NkGridExports::XmlCData(u"a]]>b\x01"_s), u"a]]]]><![CDATA[>b"_s);
    }

    void workbookReadsBackWithFormats()
    {
        const QString fileName = f->tools.ExceleFormatliAktar();
        QCOMPARE(fileName, f->tempFolder() + u"Temp1.XLS"_s);
        const XlsReaders::Result result = XlsReaders::readBack(u"cells"_s, fileName);
        QVERIFY2(result.ok, qPrintable(result.error));
        const QJsonObject sheet = result.json[u"sheets"_s].toArray()[0].toObject();
        QCOMPARE(sheet[u"nrows"_s].toInt(), 5);
        QCOMPARE(sheet[u"ncols"_s].toInt(), 5);
        // Cells are keyed as "row,column" counted from 0. Row 0 holds the titles, so record 1 is
        // found under "1,...".
        QHash<QString, QJsonObject> cells;
        for (const QJsonValue &value : sheet[u"cells"_s].toArray()) {
            const QJsonObject cell = value.toObject();
            cells.insert(u"%1,%2"_s.arg(cell[u"row"_s].toInt()).arg(cell[u"col"_s].toInt()), cell);
        }
        QCOMPARE(cells[u"0,2"_s][u"value"_s].toString(), u"Tutar ₺"_s);
        QCOMPARE(cells[u"1,1"_s][u"value"_s].toString(), u"0123"_s); // text keeps its zero
        // Amounts arrive as real numbers with a two-decimal format, not as formatted text.
        QCOMPARE(cells[u"1,2"_s][u"value"_s].toDouble(), 10.0);
        QCOMPARE(cells[u"1,2"_s][u"format"_s].toString(), u"0.00"_s);
        QCOMPARE(cells[u"3,3"_s][u"value"_s].toDouble(), 3.0);
        QCOMPARE(cells[u"3,3"_s][u"format"_s].toString(), u"0"_s);
        // The workbook keeps CR LF as stored, where the XML reader gives a lone LF.
        QCOMPARE(cells[u"2,0"_s][u"value"_s].toString(), u"Satır1\r\nSatır2"_s);
        // Odd records carry the grid's tint.
        QCOMPARE(cells[u"1,0"_s][u"pattern"_s].toInt(), 1);
        QCOMPARE(cells[u"2,0"_s][u"pattern"_s].toInt(), 0);
    }

    // The result is 35 plus the number of decimals in a format that has a second section: two give
    // 37, nine give 44, and twelve count as nine. Without a semicolon or without decimals the
    // answer is -1.
    void numberFormats_data()
    {
        QTest::addColumn<QString>("displayFormat");
        QTest::addColumn<int>("position");
        QTest::newRow("two decimals") << u",0.00;-,0.00"_s << 37;
        QTest::newRow("no section") << u"#,##0.00"_s << -1;
        QTest::newRow("one") << u"0.0;-0.0"_s << 36;
        QTest::newRow("nine") << u"0.000000000;-0"_s << 44;
        QTest::newRow("twelve clamped to nine") << u"0.000000000000;-0"_s << 44;
        QTest::newRow("no decimals") << u"0.;-0"_s << -1;
    }
    void numberFormats()
    {
        QFETCH(QString, displayFormat);
        QFETCH(int, position);
        QCOMPARE(NkGridExports::WorkbookNumberFormat(displayFormat), position);
    }

    void moreRowsThanASheetStopsWithAMessage()
    {
        TNkMemoryData table;
        table.CreateField(u"N"_s, NkDataType::Integer);
        table.Open();
        // With the title row these records make 65536 rows, a count the workbook export already
        // refuses.
        for (int i = 0; i < 65535; ++i) {
            table.Append();
            table.Fields(0)->SetValue(i);
            table.Post();
        }
        NkDataSource source;
        source.SetDataSet(&table);
        TNKRXDBGrid grid;
        grid.SetDataSource(&source);
        // Points the tools at this grid instead of the fixture's own.
        f->tools.SetPopupComponent(&grid);
        // An empty file name is how an export reports that it produced nothing. The message must
        // appear and no file may be opened.
        QCOMPARE(f->tools.ExceleFormatliAktar(), QString());
        QVERIFY(f->dialogs->texts().join(u'\n').contains(u"Excel sayfasının"_s));
        QVERIFY(f->shellCalls.isEmpty());
    }

    void closedDataSetExportsNothing()
    {
        // The query is closed under the grid. The three exports then return an empty name and open
        // nothing.
        f->query.Close();
        QCOMPARE(f->tools.ExceleAktar(1), QString());
        QCOMPARE(f->tools.HTMLyeAktar(), QString());
        QCOMPARE(f->tools.XMLAktar(), QString());
        QVERIFY(f->shellCalls.isEmpty());
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would not be linked in.
MERKAN_TEST_MAIN(TestGridExports)
#include "tst_gridexports.moc"
