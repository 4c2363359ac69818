/*
 * Puts time, date and amount edits on a test page and checks three things: the value read from
 * their text, the text written for a value, and the scripts they add to the rendered page. Qt Test
 * runs a slot once for each row that its twin ending in _data has filled in, and QFETCH and QTEST
 * read the columns of that row. Tests build their own ControlPage, so no state passes from one to
 * the next. The browser id is the control name in upper case: Saat1 is found as #SAAT1 and posted
 * as SAAT1.
 */
#include "core/NkErrors.h"
#include "tests/support/TestMain.h"
#include "tests/web/ControlPage.h"
#include "web/NkIWCurrencyEdit.h"
#include "web/NkIWDateEdit.h"
#include "web/NkIWTimeEdit.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Time, date and amount edits: their texts, bounds and browser scripts.
class tst_webedits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An invalid QTime() stands for "no time", which differs from QTime(0, 0), a valid midnight.
    // The empty and midnight rows keep these two apart.
    void getTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        QTest::newRow("hours and minutes") << u"12:34"_s << QTime(12, 34);
        QTest::newRow("with seconds") << u"07:05:09"_s << QTime(7, 5, 9);
        QTest::newRow("empty") << QString() << QTime();
        QTest::newRow("blanks") << u"  :  "_s << QTime();
        // Letters count as 0 only here, where the hour can be read. A number outside the clock,
        // such as minute 60, throws instead, as impossibleTimeRaises shows.
        QTest::newRow("minutes not a number count 0") << u"12:ab"_s << QTime(12, 0);
        QTest::newRow("minutes missing") << u"9"_s << QTime(9, 0);
        QTest::newRow("midnight") << u"00:00"_s << QTime(0, 0);
    }
    void getTime()
    {
        QFETCH(QString, text);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWTimeEdit>(nullptr, u"Saat1"_s);
        edit->SetText(text);
        QTEST(edit->GetTime(), "time");
    }

    void impossibleTimeRaises_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("hour 25") << u"25:00"_s;
        QTest::newRow("minute 60") << u"10:60"_s;
    }
    void impossibleTimeRaises()
    {
        QFETCH(QString, text);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWTimeEdit>(nullptr, u"Saat1"_s);
        edit->SetText(text);
        // SetText stands outside the check, so it has to accept the text as typed. The error comes
        // only when the time is read.
        QVERIFY_THROWS_EXCEPTION(NkError, edit->GetTime());
    }

    void setTime_data()
    {
        QTest::addColumn<bool>("seconds");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        // The 30 seconds are cut off, not rounded: 08:05:30 gives 08:05 in the short format.
        QTest::newRow("hh:mm") << false << QTime(8, 5, 30) << u"08:05"_s << u"00:00"_s;
        QTest::newRow("hh:mm:ss") << true << QTime(8, 5, 30) << u"08:05:30"_s << u"00:00:00"_s;
        // Without a time the colons stay and the digits become blanks, a text that getTime reads
        // back as no time. The mask depends on the format alone and stays the same.
        QTest::newRow("none") << false << QTime() << u"  :  "_s << u"00:00"_s;
        QTest::newRow("none with seconds") << true << QTime() << u"  :  :  "_s << u"00:00:00"_s;
    }
    void setTime()
    {
        QFETCH(bool, seconds);
        QFETCH(QTime, time);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWTimeEdit>(nullptr, u"Saat1"_s);
        edit->SetTimeFormat(seconds ? TNkTimeFormat::AtfSSDDSS : TNkTimeFormat::AtfSSDD);
        edit->SetTime(time);
        QTEST(edit->Text(), "text");
        QTEST(edit->MaskText(), "mask");
        QFETCH(QString, mask);
        // The mask is tested a second time as it reaches the browser, since MaskText could be
        // right while the script is missing.
        QVERIFY(p.Whole().contains(u"$(\"#SAAT1\").mask(\""_s + mask + u"\");"_s));
    }

    void autoTimeData_data()
    {
        QTest::addColumn<bool>("seconds");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("hh:mm") << false << u"^\\d\\d:\\d\\d$"_s;
        QTest::newRow("hh:mm:ss") << true << u"^\\d\\d:\\d\\d:\\d\\d$"_s;
    }
    void autoTimeData()
    {
        QFETCH(bool, seconds);
        QFETCH(QString, pattern);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWTimeEdit>(nullptr, u"Saat1"_s);
        edit->SetTimeFormat(seconds ? TNkTimeFormat::AtfSSDDSS : TNkTimeFormat::AtfSSDD);
        edit->SetAutoTimeData(true);
        const QStringList items = edit->ComboItems;
        // One empty entry, one entry tested only for its shape, and the 23 full hours from 01:00
        // to 23:00 make 25.
        QCOMPARE(items.size(), 25);
        QCOMPARE(items.first(), QString());
        QVERIFY(QRegularExpression(pattern).match(items.at(1)).hasMatch());
        QCOMPARE(items.at(2), seconds ? u"01:00:00"_s : u"01:00"_s);
        QCOMPARE(items.last(), seconds ? u"23:00:00"_s : u"23:00"_s);
        // The search starts at index 2 because the entry at index 1 may hold any time of the right
        // shape, midnight included.
        QVERIFY(!items.mid(2).contains(seconds ? u"00:00:00"_s : u"00:00"_s));
    }

    // Text that is no date in the form dd.MM.yyyy gives an invalid QDate and no exception, unlike
    // the time edit, which throws for impossible numbers.
    void date_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("a date") << u"15.03.2026"_s << QDate(2026, 3, 15);
        QTest::newRow("leap day") << u"29.02.2024"_s << QDate(2024, 2, 29);
        QTest::newRow("31st of February reads none") << u"31.02.2024"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
        QTest::newRow("masked blanks") << u"  .  .    "_s << QDate();
        QTest::newRow("other form") << u"2024-02-01"_s << QDate();
    }
    void date()
    {
        QFETCH(QString, text);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWDateEdit>(nullptr, u"Tarih1"_s);
        edit->SetText(text);
        QTEST(edit->Date(), "date");
    }

    void setDate()
    {
        ControlPage p;
        auto *edit = p.page.Add<TNkIWDateEdit>(nullptr, u"Tarih1"_s);
        edit->SetDate(QDate(2026, 1, 2));
        QCOMPARE(edit->Text(), u"02.01.2026"_s);
        // Clearing the date empties the text completely, whereas a time edit keeps its colons
        // between blanks.
        edit->SetDate(QDate());
        QCOMPARE(edit->Text(), QString());
    }

    void pickers_data()
    {
        QTest::addColumn<QByteArray>("agent");
        QTest::addColumn<bool>("mobile");
        // Both agents contain "Linux", so that word alone must not make a browser count as a
        // phone.
        QTest::newRow("desktop") << QByteArray("Mozilla/5.0 (X11; Linux x86_64)") << false;
        QTest::newRow("phone") << QByteArray("Mozilla/5.0 (Linux; Android 13) Mobile") << true;
    }
    void pickers()
    {
        QFETCH(QByteArray, agent);
        QFETCH(bool, mobile);
        ControlPage p;
        NkWebRequest request;
        request.userAgent = agent;
        NkWebResponse response;
        // The agent is filled in before this object is made, and the object lives to the end of
        // the test, so the page is rendered while the request is being served.
        const NkWebSession::Serving serving(p.session, request, response);
        p.page.Add<TNkIWTimeEdit>(nullptr, u"Saat1"_s);
        p.page.Add<TNkIWDateEdit>(nullptr, u"Tarih1"_s);
        const QString html = p.Whole();
        // This date picker script is expected for both agents. Only the two mobiscroll scripts
        // below depend on the phone.
        QVERIFY(html.contains(
            u"$(\"#TARIH1\").Zebra_DatePicker({\r\nmonths: ['Ocak', 'Şubat', 'Mart', 'Nisan', 'Mayıs', 'Haziran', 'Temmuz', 'Ağustos', 'Eylül', 'Ekim', 'Kasım', 'Aralık'],\r\n"
            "days: ['Pazar', 'Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi'],\r\nformat: 'd.m.Y',\r\nshow_select_today: 'Bugün',\r\n"
            "readonly_element: false,\r\nlang_clear_date: 'Temizle',\r\n}).mask(\"00.00.0000\");"_s));
        const QString time =
            u"   $(\"#SAAT1\").mobiscroll().time({  theme: \"android\",  display: \"modal\",  mode: \"scroller\",  lang: \"tr\",  headerText:\"Saat Seçimi\", timeFormat: \"HH:ii:ss\",  timeWheels: \"HHiiss\"      }); "_s;
        const QString date =
            u"   $(\"#TARIH1\").mobiscroll().date({  theme: \"android\",  display: \"modal\",  mode: \"scroller\",  lang: \"tr\",  headerText:\"Tarih Seçimi\",}); "_s;
        // Comparing with the flag tests both directions: the script must be there on a phone and
        // must be absent on a desktop.
        QCOMPARE(html.contains(time), mobile);
        QCOMPARE(html.contains(date), mobile);
    }

    // Two zeros count as unset and give the widest bounds the format allows. Once a maximum is
    // set, a minimum of 0 is a real bound and is written as a bare "0", while 1000 becomes
    // "1000.00" with the decimal places of the format.
    void bounds_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("minValue");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<QString>("vMin");
        QTest::addColumn<QString>("vMax");
        const QString money = u",0.00;-,0.00"_s;
        QTest::newRow("default, unset") << money << 0.0 << 0.0 << u"-999999999999999.99"_s << u"999999999999999.99"_s;
        QTest::newRow("0") << u"0"_s << 0.0 << 0.0 << u"-9"_s << u"9"_s;
        QTest::newRow("0 to 1000") << money << 0.0 << 1000.0 << u"0"_s << u"1000.00"_s;
        QTest::newRow("-5 to 1234.5") << money << -5.0 << 1234.5 << u"-5.00"_s << u"1234.50"_s;
        // A minimum of 50 above a maximum of 10 is dropped in favour of the widest lower bound.
        // The maximum is kept.
        QTest::newRow("minimum above maximum") << money << 50.0 << 10.0 << u"-999999999999999.99"_s << u"10.00"_s;
        // The format "0.00" has four characters and leaves four nines without a decimal point,
        // just as "0" leaves a single nine.
        QTest::newRow("no grouping: nines cut") << u"0.00"_s << 0.0 << 0.0 << u"-9999"_s << u"9999"_s;
        QTest::newRow("empty format") << QString() << 0.0 << 0.0 << u"-999999999999999"_s << u"999999999999999"_s;
        QTest::newRow("three places") << u",0.000"_s << 0.0 << 0.0 << u"-999999999999999.999"_s << u"999999999999999.999"_s;
    }
    void bounds()
    {
        QFETCH(QString, format);
        QFETCH(double, minValue);
        QFETCH(double, maxValue);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWCurrencyEdit>(nullptr, u"Tutar1"_s);
        edit->DisplayFormat = format;
        edit->MinValue = minValue;
        edit->MaxValue = maxValue;
        QTEST(edit->SinirMetni(true), "vMin");
        QTEST(edit->SinirMetni(false), "vMax");
    }

    void currencyScripts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("bounded");
        QTest::addColumn<bool>("showButton");
        QTest::addColumn<QStringList>("scripts");
        QTest::newRow("default") << u",0.00;-,0.00"_s << true << false
                                 << QStringList{u"$(\"#TUTAR1\").autoNumeric('init',{aSep:\".\",aDec:\",\",vMin:\"0\",vMax:\"1000.00\"})"_s,
                                                u"$(\"#TUTAR1\").css(\"padding-right\",\"5px\");"_s};
        // With ValueSinir off the maximum of 1000 is ignored and the full run of nines is written,
        // not the single 9 that bounds() expects for the format "0". No decimal sign is passed
        // either.
        QTest::newRow("0, without bounds") << u"0"_s << false << true
                                           << QStringList{u"$(\"#TUTAR1\").autoNumeric('init',{aSep:\"\",vMin:\"-999999999999999\",vMax:\"999999999999999\"})"_s,
                                                          u"$(\"#TUTAR1\").css(\"padding-right\",\"25px\");"_s};
        // A format of one space gets no autoNumeric call at all, and only the padding remains.
        QTest::newRow("blank format") << u" "_s << true << false << QStringList{u"$(\"#TUTAR1\").css(\"padding-right\",\"5px\");"_s};
    }
    void currencyScripts()
    {
        QFETCH(QString, format);
        QFETCH(bool, bounded);
        QFETCH(bool, showButton);
        QFETCH(QStringList, scripts);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWCurrencyEdit>(nullptr, u"Tutar1"_s);
        edit->DisplayFormat = format;
        edit->MaxValue = 1000;
        edit->ValueSinir = bounded;
        edit->ShowButton = showButton;
        // The handler is set in every row, so ShowButton alone decides between 5px and 25px of
        // padding.
        edit->OnButtonAsyncClick = [] {};
        const QString html = p.Whole();
        // Joining with a line break demands that the scripts follow each other directly and in
        // this order.
        QVERIFY2(html.contains(scripts.join(u'\n')), qPrintable(html));
        QVERIFY(html.contains(u"text-align:right;"_s));
    }

    void value_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("kept");
        QTest::newRow("grouped") << u"1.234,50"_s << 1234.5 << u"1.234,50"_s;
        QTest::newRow("plain") << u"12"_s << 12.0 << u"12"_s;
        QTest::newRow("negative") << u"-3,25"_s << -3.25 << u"-3,25"_s;
        QTest::newRow("not a number empties") << u"abc"_s << 0.0 << QString();
    }
    void value()
    {
        QFETCH(QString, text);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWCurrencyEdit>(nullptr, u"Tutar1"_s);
        edit->SetText(text);
        // Value() is called before Text(), so the "kept" column tells what is left in the edit
        // after reading: "abc" gives 0 and leaves nothing.
        QTEST(edit->Value(), "value");
        QTEST(edit->Text(), "kept");
    }

    // Posted text is parsed and written again with the format, while value() shows that SetText
    // leaves "12" as it is. Points are dropped before parsing, so "1.000" means one thousand and
    // not 1.
    void submitted_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("posted");
        QTest::addColumn<QString>("text");
        QTest::newRow("written with the format") << u",0.00;-,0.00"_s << u"1234,5"_s << u"1.234,50"_s;
        QTest::newRow("grouping points dropped") << u",0.00;-,0.00"_s << u"1.000"_s << u"1.000,00"_s;
        QTest::newRow("negative") << u",0.00;-,0.00"_s << u"-7"_s << u"-7,00"_s;
        QTest::newRow("empty stays empty") << u",0.00;-,0.00"_s << QString() << QString();
        QTest::newRow("only points") << u",0.00;-,0.00"_s << u".."_s << QString();
        QTest::newRow("not a number emptied") << u",0.00;-,0.00"_s << u"12a"_s << QString();
        // An empty format writes no fixed decimal places: 2,50 loses its last zero.
        QTest::newRow("general form") << QString() << u"2,50"_s << u"2,5"_s;
    }
    void submitted()
    {
        QFETCH(QString, format);
        QFETCH(QString, posted);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWCurrencyEdit>(nullptr, u"Tutar1"_s);
        edit->DisplayFormat = format;
        p.page.TakePosted({{u"TUTAR1"_s, posted}});
        QTEST(edit->Text(), "text");
    }

    void setValue()
    {
        ControlPage p;
        auto *edit = p.page.Add<TNkIWCurrencyEdit>(nullptr, u"Tutar1"_s);
        // The default format groups by thousands and rounds to two places, so .891 ends as ,89.
        edit->SetValue(-1234567.891);
        QCOMPARE(edit->Text(), u"-1.234.567,89"_s);
        edit->DisplayFormat.clear();
        edit->SetValue(0.25);
        QCOMPARE(edit->Text(), u"0,25"_s);
    }
};

// The test class is declared in a source file, so the moc output has to be included at the end.
// Without it the functions that Q_OBJECT declares would have no definition.
MERKAN_TEST_MAIN(tst_webedits)
#include "tst_webedits.moc"
