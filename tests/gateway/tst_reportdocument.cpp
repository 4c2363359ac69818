// The report document's writers over a dataset of every column kind: the
// document parses and gives back each value's standard text.
#include "core/db/NkDataSet.h"
#include "core/db/NkFieldText.h"
#include "gateway/TKPHttp.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

struct Column
{
    QString name;
    NkDataType type;
};

class Rows : public NkDataSet
{
public:
    Rows(QList<Column> columns, QList<std::vector<QVariant>> rows) : m_columns(std::move(columns)), m_rows(std::move(rows)) {}

protected:
    void InternalOpen() override
    {
        for (const Column &column : m_columns)
            AddField(column.name, column.type, 40);
        for (const auto &row : m_rows)
            AppendRow(row);
    }

private:
    QList<Column> m_columns;
    QList<std::vector<QVariant>> m_rows;
};

// Element texts in document order, by element name.
QList<std::pair<QString, QString>> elements(const QString &text)
{
    QList<std::pair<QString, QString>> result;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() != u"report"_s && xml.name() != u"table"_s && xml.name() != u"row"_s
            && xml.name() != u"fields"_s && xml.name() != u"field"_s && xml.name() != u"executeSQL"_s) {
            const QString name = xml.name().toString();
            result.append({name, xml.readElementText()});
        }
    }
    if (xml.hasError())
        result.append({u"error"_s, xml.errorString()});
    return result;
}

} // namespace

class TestReportDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesAndCaptions()
    {
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
        const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9));
        Rows rows({{u"METIN"_s, NkDataType::String}, {u"TARIH"_s, NkDataType::DateTime},
                   {u"SAYI"_s, NkDataType::Float}, {u"EVET"_s, NkDataType::Boolean}},
                  {{u"a ]]> b <c>"_s, QVariant(), 2.5, true}, {QString(), midnight, -0.125, false},
                   {u"x"_s, afternoon, 1e20, QVariant()}});
        rows.Open();
        QElapsedTimer tick;
        tick.start();
        QStringList document;
        QStringList columns;
        TKPHttp::RaporBasla(document, u"SELECT 1\nFROM X"_s);
        TKPHttp::AlanlarYaz(document, columns, {u"Metin <1>"_s, u"Tarih"_s}, {}, rows);
        TKPHttp::TabloYaz(document, columns, rows);
        TKPHttp::RaporBitir(document, tick);
        const QString text = document.join(u"\r\n"_s) + u"\r\n"_s;

        // the statement's lines end with CR LF, the last one too
        QCOMPARE(document[2], u"<executeSQL><![CDATA[SELECT 1\r\nFROM X\r\n]]></executeSQL>"_s);
        QCOMPARE(document[3].left(11), u"<totalTime>"_s);
        const QList<std::pair<QString, QString>> expected{
            {u"totalTime"_s, document[3].mid(11, document[3].indexOf(u'<', 11) - 11)},
            {u"fieldName"_s, u"METIN"_s}, {u"fieldText"_s, u"Metin <1>"_s},
            {u"fieldName"_s, u"TARIH"_s}, {u"fieldText"_s, u"Tarih"_s},
            {u"fieldName"_s, u"SAYI"_s}, {u"fieldText"_s, QString()},
            {u"fieldName"_s, u"EVET"_s}, {u"fieldText"_s, QString()},
            {u"METIN"_s, u"a ]]> b <c>"_s}, {u"TARIH"_s, QString()}, {u"SAYI"_s, nkFloatText(2.5, QLocale())}, {u"EVET"_s, u"True"_s},
            {u"METIN"_s, QString()}, {u"TARIH"_s, nkDateText(midnight.date(), QLocale())},
            {u"SAYI"_s, nkFloatText(-0.125, QLocale())}, {u"EVET"_s, u"False"_s},
            {u"METIN"_s, u"x"_s}, {u"TARIH"_s, nkDateText(afternoon.date(), QLocale()) + u" 14:07:09"_s},
            {u"SAYI"_s, nkFloatText(1e20, QLocale())}, {u"EVET"_s, QString()},
        };
        QCOMPARE(elements(text), expected);
    }

    // A field list: no fields element, listed names in order, unknown ones skipped.
    void fieldList()
    {
        Rows rows({{u"A"_s, NkDataType::String}, {u"B"_s, NkDataType::String}}, {{u"1"_s, u"2"_s}});
        rows.Open();
        QElapsedTimer tick;
        tick.start();
        QStringList document;
        QStringList columns;
        TKPHttp::RaporBasla(document, {});
        TKPHttp::AlanlarYaz(document, columns, {u"Caption"_s}, u"B, X,A,B"_s, rows);
        TKPHttp::TabloYaz(document, columns, rows);
        TKPHttp::RaporBitir(document, tick);
        QCOMPARE(document[2], u"<executeSQL><![CDATA[]]></executeSQL>"_s);
        QCOMPARE(document.mid(4), (QStringList{u"<table>"_s, u"<row>"_s, u"<B><![CDATA[2]]></B>"_s,
                                               u"<A><![CDATA[1]]></A>"_s, u"<B><![CDATA[2]]></B>"_s, u"</row>"_s,
                                               u"</table>"_s, u"</report>"_s}));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestReportDocument)
#include "tst_reportdocument.moc"
