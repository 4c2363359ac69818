// The import's small rules: parent account codes, the company mapping, which
// catalogue databases are years, voucher and line values, MUHKODU.ini.
#include "core/NkErrors.h"
#include "organisation/NkAktarimKurallari.h"
#include "organisation/NkMuhasebeKodlari.h"
#include "platform/CodePage1254.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Lets a QVariant hold the struct, which addColumn and QFETCH need for the source column of
// companyMapping.
Q_DECLARE_METATYPE(NkZirveFirma)

namespace {

NkZirveFirma firma()
{
    NkZirveFirma f;
    f.klavuz = u"ABC"_s;
    f.Edit2 = u"Öztürk"_s;
    f.Adi = u"Gıda Ltd. Şti."_s;
    f.vergidairesi = u"Kadıköy"_s;
    f.vergino = u"1234567890"_s;
    f.vdk = u"034"_s;
    f.alankodu = u"0216"_s;
    f.tel = u"5550000"_s;
    f.tel2 = u"5550001"_s;
    f.tel3 = u"5550002"_s;
    f.alankodufax = u"0216"_s;
    f.fax = u"5550009"_s;
    f.adres = u"Moda Cad. No:1"_s;
    f.sehir = u"İstanbul"_s;
    f.semt = u"Kadıköy"_s;
    f.Edit3 = u"10000000146"_s;
    f.mmvd = u"12345"_s;
    return f;
}

// Gives the text of the first pair with this column name. An absent column comes back as a marker
// text rather than empty, so a row expecting empty text, such as ADRES2 for a short address, fails
// when the column is left out.
QString value(const QList<QPair<QString, QString>> &values, const QString &column)
{
    for (const auto &[name, text] : values)
        if (name == column)
            return text;
    return u"<missing>"_s;
}

} // namespace

// Most cases come in pairs: the _data function lists named rows, and Qt Test runs its partner once
// for each, handing over the values through QFETCH by column name. Column names and types
// therefore have to agree in both functions. The rows hold the rules as literal expectations, so a
// changed rule shows up under the name of the row it breaks.
class TestImportRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The parent is the text before the last blank: 100 01 001 gives 100 01, and that in turn
    // gives 100. Text without a blank has no parent here, unlike in parentOfAccount.
    void parentOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parent");
        QTest::newRow("three levels") << u"100 01 001"_s << u"100 01"_s;
        QTest::newRow("two levels") << u"100 01"_s << u"100"_s;
        QTest::newRow("blank at position 3") << u"12 3"_s << u"12"_s;
        // A blank this early does not count: 1 23 has no parent, while 12 3, with its blank one
        // place later, gives 12.
        QTest::newRow("blank at position 2 only") << u"1 23"_s << QString();
        QTest::newRow("no blank") << u"10001"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void parentOfText()
    {
        QFETCH(QString, text);
        QFETCH(QString, parent);
        QCOMPARE(UstHesapKodu(text), parent);
    }

    // These rows add a rule for codes without a blank. With two or three characters the code loses
    // its last one, so 120 gives 12 and 12 gives 1; longer codes fall back to their first three,
    // so 1000 and 10001 both give 100. A single character has no parent.
    void parentOfAccount_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("parent");
        QTest::newRow("one character") << u"1"_s << QString();
        QTest::newRow("two characters") << u"12"_s << u"1"_s;
        QTest::newRow("three characters") << u"120"_s << u"12"_s;
        QTest::newRow("with a blank") << u"120 01"_s << u"120"_s;
        QTest::newRow("without blanks") << u"10001"_s << u"100"_s;
        QTest::newRow("three levels") << u"100 01 001"_s << u"100 01"_s;
        QTest::newRow("blank") << QString() << QString();
        QTest::newRow("four characters") << u"1000"_s << u"100"_s;
        QTest::newRow("two blanks") << u"  "_s << u" "_s;
        // Cutting at the last blank alone would leave 100 with a blank behind it; the expected
        // parent has none.
        QTest::newRow("two blanks inside") << u"100  01"_s << u"100"_s;
        QTest::newRow("blank after the main account") << u"100 "_s << u"100"_s;
    }
    void parentOfAccount()
    {
        QFETCH(QString, code);
        QFETCH(QString, parent);
        QCOMPARE(nkAktarimUstHesapKodu(code), parent);
    }

    // Each row names one target column and the text it should get, so a wrong field shows by
    // itself. The joined name goes into three columns, with one blank between Edit2 and Adi.
    void companyMapping_data()
    {
        QTest::addColumn<NkZirveFirma>("source");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        const NkZirveFirma f = firma();
        QTest::newRow("code") << f << u"SIRKETKODU"_s << u"ABC"_s;
        QTest::newRow("short name") << f << u"KISA_ADI"_s << u"Öztürk Gıda Ltd. Şti."_s;
        QTest::newRow("trade name") << f << u"TICARI_UNVANI"_s << u"Öztürk Gıda Ltd. Şti."_s;
        QTest::newRow("contact") << f << u"YETKILISI"_s << u"Öztürk Gıda Ltd. Şti."_s;
        QTest::newRow("tax office") << f << u"VERGI_DAIRESI"_s << u"Kadıköy"_s;
        QTest::newRow("tax number") << f << u"VERGI_NO"_s << u"1234567890"_s;
        QTest::newRow("tax office code") << f << u"VERGI_DAIRE_KODU"_s << u"034"_s;
        // The area code is put straight in front of the first phone and of the fax; phones 2 and 3
        // are taken without one.
        QTest::newRow("phone") << f << u"TEL1"_s << u"02165550000"_s;
        QTest::newRow("phone 2") << f << u"TEL2"_s << u"5550001"_s;
        QTest::newRow("phone 3") << f << u"TEL3"_s << u"5550002"_s;
        QTest::newRow("fax") << f << u"FAX"_s << u"02165550009"_s;
        QTest::newRow("address 1") << f << u"ADRES1"_s << u"Moda Cad. No:1"_s;
        QTest::newRow("address 2 empty") << f << u"ADRES2"_s << QString();
        QTest::newRow("province") << f << u"ILI"_s << u"İstanbul"_s;
        QTest::newRow("district") << f << u"ILCESI"_s << u"Kadıköy"_s;
        QTest::newRow("identity number") << f << u"TC_KIMLIK_NO"_s << u"10000000146"_s;
        QTest::newRow("trade register") << f << u"TICARI_SICIL_NO"_s << u"12345"_s;

        // Blanks at the edges have to go while those inside stay: the blank Edit2 leaves no gap
        // before Şahin Çelik, and a blank area code leaves the bare number.
        NkZirveFirma padded = f;
        padded.Edit2 = u"  "_s;
        padded.Adi = u" Şahin Çelik  "_s;
        padded.alankodu = u" "_s;
        padded.tel = u"5550000 "_s;
        padded.alankodufax.clear();
        padded.fax = u" 5550009"_s;
        QTest::newRow("name trimmed") << padded << u"KISA_ADI"_s << u"Şahin Çelik"_s;
        QTest::newRow("phone trimmed") << padded << u"TEL1"_s << u"5550000"_s;
        QTest::newRow("fax trimmed") << padded << u"FAX"_s << u"5550009"_s;

        NkZirveFirma empty;
        empty.klavuz = u"BOS"_s;
        QTest::newRow("empty name") << empty << u"KISA_ADI"_s << QString();
        QTest::newRow("empty phone") << empty << u"TEL1"_s << QString();
        NkZirveFirma secondPartOnly;
        secondPartOnly.Adi = u"Adı"_s;
        QTest::newRow("empty first name part") << secondPartOnly << u"KISA_ADI"_s << u"Adı"_s;

        NkZirveFirma address = f;
        // The parts are 50, 100 and 10 characters long. Characters 1 to 50 go to ADRES1, 51 to 150
        // to ADRES2, and the last ten reach neither. The Turkish letters take two bytes each in
        // UTF-8, so a split counted in such bytes would fall in the wrong place.
        const QString part1 = QString(u"Çğıöşü İstanbul Yolu "_s).repeated(3).left(50);
        const QString part2 = QString(u"ĞÜŞİÖÇ mahallesi "_s).repeated(6).left(100);
        const QString part3 = QString(u"ı"_s).repeated(10);
        address.adres = part1 + part2 + part3;
        QCOMPARE(address.adres.size(), 160);
        QTest::newRow("address of 160: first 50") << address << u"ADRES1"_s << part1;
        QTest::newRow("address of 160: next 100") << address << u"ADRES2"_s << part2;
    }
    void companyMapping()
    {
        QFETCH(NkZirveFirma, source);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        QCOMPARE(value(nkAktarimSirketDegerleri(source), column), expected);
    }

    // value() looks columns up by name and would miss a changed order or an additional column;
    // comparing the whole list catches both.
    void companyColumnsInOrder()
    {
        QStringList columns;
        for (const auto &pair : nkAktarimSirketDegerleri(firma()))
            columns << pair.first;
        QCOMPARE(columns, (QStringList{u"SIRKETKODU"_s, u"KISA_ADI"_s, u"TICARI_UNVANI"_s, u"YETKILISI"_s,
                                       u"VERGI_DAIRESI"_s, u"VERGI_NO"_s, u"VERGI_DAIRE_KODU"_s, u"TEL1"_s,
                                       u"TEL2"_s, u"TEL3"_s, u"FAX"_s, u"ADRES1"_s, u"ADRES2"_s, u"ILI"_s,
                                       u"ILCESI"_s, u"TC_KIMLIK_NO"_s, u"TICARI_SICIL_NO"_s}));
    }

    // A year database is one whose file is named by four digits alone, with either kind of slash
    // before them and with or without an extension. The other two kinds expect 0 as the year.
    void databaseKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("year");
        const int yil = int(NkAktarimVeritabaniTuru::Yil), atla = int(NkAktarimVeritabaniTuru::Atla),
                  degil = int(NkAktarimVeritabaniTuru::YilDegil);
        QTest::newRow("year") << u"ABC2015"_s << u"c:\\zirvenet\\zirvedata\\ABC\\2015.mdf"_s << yil << 2015;
        QTest::newRow("year in capitals") << u"ABC2016"_s << u"C:\\ZIRVEDATA\\ABC\\2016.MDF"_s << yil << 2016;
        QTest::newRow("forward slashes") << u"ABC2017"_s << u"/data/ABC/2017.mdf"_s << yil << 2017;
        QTest::newRow("no extension") << u"ABC2018"_s << u"c:\\d\\ABC\\2018"_s << yil << 2018;
        // The file would pass for 2015, but the name of the database settles it first.
        QTest::newRow("company database") << u"ABC_GENEL"_s << u"c:\\d\\ABC\\2015.mdf"_s << atla << 0;
        // The T after the year counts as a capital: 2015T is skipped, while 2015t is merely not a
        // year.
        QTest::newRow("fifth character T") << u"ABC2015T"_s << u"c:\\d\\ABC\\2015T.mdf"_s << atla << 0;
        QTest::newRow("fifth character t") << u"ABC2015t"_s << u"c:\\d\\ABC\\2015t.mdf"_s << degil << 0;
        QTest::newRow("letter after the year") << u"ABC2015a"_s << u"c:\\d\\ABC\\2015a.mdf"_s << degil << 0;
        QTest::newRow("two digits") << u"ABC15"_s << u"c:\\d\\ABC\\15.mdf"_s << degil << 0;
        QTest::newRow("log file name") << u"ABC_log"_s << u"c:\\d\\ABC\\2015_log.ldf"_s << degil << 0;
        QTest::newRow("empty") << QString() << QString() << degil << 0;
    }
    void databaseKinds()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(int, year);
        const NkAktarimVeritabani result = nkAktarimVeritabani({name, file});
        QCOMPARE(int(result.tur), kind);
        QCOMPARE(result.yil, year);
    }

    // Midnight of 31 December 1899 is the lowest date given out. Null, text that is no date and
    // earlier dates all become that day; later values keep their date and time, as the 06:00 row
    // shows.
    void voucherDates_data()
    {
        QTest::addColumn<QVariant>("fistar");
        QTest::addColumn<QDateTime>("date");
        const QDateTime dayOne(QDate(1899, 12, 31), QTime(0, 0));
        QTest::newRow("null") << QVariant() << dayOne;
        QTest::newRow("day zero") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << dayOne;
        QTest::newRow("day one") << QVariant(dayOne) << dayOne;
        QTest::newRow("just after day one") << QVariant(QDateTime(QDate(1899, 12, 31), QTime(6, 0)))
                                            << QDateTime(QDate(1899, 12, 31), QTime(6, 0));
        QTest::newRow("before the epoch") << QVariant(QDateTime(QDate(1800, 1, 1), QTime(0, 0))) << dayOne;
        QTest::newRow("a voucher") << QVariant(QDateTime(QDate(2015, 3, 14), QTime(0, 0)))
                                   << QDateTime(QDate(2015, 3, 14), QTime(0, 0));
        QTest::newRow("not a date") << QVariant(u"yok"_s) << dayOne;
    }
    void voucherDates()
    {
        QFETCH(QVariant, fistar);
        QFETCH(QDateTime, date);
        QCOMPARE(nkAktarimFisTarihi(fistar), date);
    }

    // A voucher's date and time the machine's zone skips is its date and time.
    void voucherDatesInTheGap()
    {
        const MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        const QString reading = u"yyyy-MM-dd HH:mm"_s;
        // The result is compared as text. A second QDateTime built for the same local time could
        // be shifted by the zone in the same way, and the two would then agree on a wrong hour.
        QCOMPARE(nkAktarimFisTarihi(QDateTime(QDate(2016, 3, 27), QTime(3, 30))).toString(reading),
                 u"2016-03-27 03:30"_s);
        QCOMPARE(nkAktarimFisTarihi(QDate(1964, 5, 15)).toString(reading), u"1964-05-15 00:00"_s);
    }

    // The text counts as a whole or not at all: A-12 gives 0, not 12, and 1.5 gives 0, not 1.
    // Blanks around the digits are allowed.
    void voucherNumbers_data()
    {
        QTest::addColumn<QString>("fisno");
        QTest::addColumn<qint64>("number");
        QTest::newRow("number") << u"42"_s << qint64(42);
        QTest::newRow("blanks around") << u" 7 "_s << qint64(7);
        QTest::newRow("letters") << u"A-12"_s << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("fraction") << u"1.5"_s << qint64(0);
    }
    void voucherNumbers()
    {
        QFETCH(QString, fisno);
        QFETCH(qint64, number);
        QCOMPARE(nkAktarimFisNo(fisno), number);
    }

    // Balance and side are worked out apart. The balance is the size of the difference rounded to
    // whole units, halves upwards: 0.5 gives 1 and 2.5 gives 3. The side compares the totals at
    // two decimals, so 100.4 against 100 is Borç with a balance of 0.
    void voucherTotals_data()
    {
        QTest::addColumn<double>("btop");
        QTest::addColumn<double>("atop");
        QTest::addColumn<double>("bakiye");
        QTest::addColumn<QString>("btr");
        QTest::newRow("balanced") << 100.0 << 100.0 << 0.0 << u"Sıfır"_s;
        QTest::newRow("differ by 0.4") << 100.4 << 100.0 << 0.0 << u"Borç"_s;
        QTest::newRow("differ by 0.5") << 100.5 << 100.0 << 1.0 << u"Borç"_s;
        QTest::newRow("credit differs by 0.5") << 100.0 << 100.5 << 1.0 << u"Alacak"_s;
        QTest::newRow("differ by 1.5") << 0.0 << 1.5 << 2.0 << u"Alacak"_s;
        QTest::newRow("differ by 2.5") << 2.5 << 0.0 << 3.0 << u"Borç"_s;
        QTest::newRow("equal at two decimals") << 10.001 << 10.004 << 0.0 << u"Sıfır"_s;
        QTest::newRow("debit at two decimals") << 10.006 << 10.001 << 0.0 << u"Borç"_s;
        QTest::newRow("large") << 1234567.0 << 1.0 << 1234566.0 << u"Borç"_s;
    }
    void voucherTotals()
    {
        QFETCH(double, btop);
        QFETCH(double, atop);
        QFETCH(double, bakiye);
        QFETCH(QString, btr);
        const NkAktarimFisDegerleri values = nkAktarimFisDegerleri(btop, atop);
        // QCOMPARE allows doubles a tiny relative difference, which shrinks to nothing at 0, so an
        // expected balance of 0 has to be met exactly.
        QCOMPARE(values.TOPLAM_BAKIYE, bakiye);
        QCOMPARE(values.TOPLAM_BTR, btr);
    }

    // The two sides have different thresholds. A debit of 0.005 takes the quantity and one of
    // 0.004 does not; a credit of 0.30 is ignored and one of 0.50 counts. The kind becomes 1 for a
    // debit and 2 for a credit, and the previous one is kept when neither side takes the quantity.
    void lineQuantities_data()
    {
        QTest::addColumn<double>("borclu");
        QTest::addColumn<double>("alacakli");
        QTest::addColumn<double>("miktar");
        QTest::addColumn<int>("previous");
        QTest::addColumn<double>("giren");
        QTest::addColumn<double>("cikan");
        QTest::addColumn<int>("sira");
        QTest::newRow("debit 0.30") << 0.30 << 0.0 << 5.0 << 0 << 5.0 << 0.0 << 1;
        QTest::newRow("credit 0.30 keeps the kind") << 0.0 << 0.30 << 5.0 << 1 << 0.0 << 0.0 << 1;
        QTest::newRow("credit 0.50") << 0.0 << 0.50 << 5.0 << 1 << 0.0 << 5.0 << 2;
        QTest::newRow("debit 0.004 rounds to nothing") << 0.004 << 0.0 << 5.0 << 2 << 0.0 << 0.0 << 2;
        QTest::newRow("debit 0.005 rounds to a cent") << 0.005 << 0.0 << 5.0 << 2 << 5.0 << 0.0 << 1;
        // When both sides count, each gets the quantity and the credit decides the kind.
        QTest::newRow("both sides") << 10.0 << 10.0 << 3.0 << 0 << 3.0 << 3.0 << 2;
        // Without a quantity above 0 the kind stays as well: the debit of 10 would give 1, yet the
        // previous 2 is kept.
        QTest::newRow("no quantity") << 10.0 << 0.0 << 0.0 << 2 << 0.0 << 0.0 << 2;
        QTest::newRow("negative quantity") << 0.0 << 10.0 << -1.0 << 1 << 0.0 << 0.0 << 1;
        QTest::newRow("neither side") << 0.0 << 0.0 << 4.0 << 0 << 0.0 << 0.0 << 0;
    }
    void lineQuantities()
    {
        QFETCH(double, borclu);
        QFETCH(double, alacakli);
        QFETCH(double, miktar);
        QFETCH(int, previous);
        QFETCH(double, giren);
        QFETCH(double, cikan);
        QFETCH(int, sira);
        NkZirveFisSatiri line;
        line.Borclu = borclu;
        line.Alacakli = alacakli;
        line.Miktar = miktar;
        const NkAktarimSatirDegerleri values = nkAktarimSatirDegerleri(line, previous);
        QCOMPARE(values.MIKTAR_G, giren);
        QCOMPARE(values.MIKTAR_C, cikan);
        QCOMPARE(values.SIRA, sira);
    }

    void mainAccounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found"); // AKPS|BILANCO|BAS, "-" when none
        // One text carries the cases together: three kinds of line ending, an empty line, a line
        // without a code, names in small letters and the code 100 twice.
        const QString lines = u"HESAPKODU=100|AKPS=A|BILANCO=1|BAS=B\r\n"
                              "HESAPKODU=120|AKPS=A|BILANCO=1\r\n"
                              "\r\n"
                              "AKPS=P|BILANCO=2\r\n"
                              "hesapkodu=320|akps=P|bilanco=2|bas=A\n"
                              "HESAPKODU=100|AKPS=X|BILANCO=9|BAS=Y\r"
                              "HESAPKODU=600|AKPS=|BILANCO=3=4|BAS=C"_s;
        QTest::newRow("a later line wins") << lines << u"100"_s << u"X|9|Y"_s;
        QTest::newRow("a key missing") << lines << u"120"_s << u"A|1|"_s;
        QTest::newRow("names in any case") << lines << u"320"_s << u"P|2|A"_s;
        QTest::newRow("empty value and a value with =") << lines << u"600"_s << u"|3=4|C"_s;
        QTest::newRow("no such code") << lines << u"999"_s << u"-"_s;
        // The line without HESAPKODU must not be found under an empty code.
        QTest::newRow("a line without a code") << lines << QString() << u"-"_s;
        QTest::newRow("empty file") << QString() << u"100"_s << u"-"_s;
    }
    void mainAccounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, found);
        const auto values = NkMuhasebeKodlari::Metinden(text).Bul(code);
        // A missing key shows as an empty place beside a bar, a missing code as a single dash, so
        // the two can't be confused.
        const QString shown = values ? QStringList{values->AKPS, values->BILANCO, values->BAS}.join(u'|') : u"-"_s;
        QCOMPARE(shown, found);
    }

    void mainAccountsFile()
    {
        TempProgramFolder program(u"Merkan"_s);
        // These names differ in letter case from the GenelMuhasebe/Settings/MUHKODU.ini that
        // DosyaYolu gives when there is no file, so on a case-sensitive file system the lookup has
        // to ignore case.
        const QString folder = program.suitePath() + u"genelmuhasebe/SETTINGS/"_s;
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + u"muhkodu.INI"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The letters ö, ı and Ş have other bytes in code page 1254 than in UTF-8, so reading the
        // file as UTF-8 would fail the text checks below.
        file.write(platform::toCodePage1254(u"HESAPKODU=153|AKPS=Aktif|BILANCO=Dönen Varlıklar|BAS=Ş\r\n"_s));
        file.close();

        const QString path = NkMuhasebeKodlari::DosyaYolu(program.suitePath());
        QCOMPARE(QFileInfo(path).canonicalFilePath(), QFileInfo(file.fileName()).canonicalFilePath());
        const NkMuhasebeKodlari codes = NkMuhasebeKodlari::Oku(path);
        QCOMPARE(codes.Sayi(), 1);
        QCOMPARE(codes.Bul(u"153"_s)->BILANCO, u"Dönen Varlıklar"_s);
        QCOMPARE(codes.Bul(u"153"_s)->BAS, u"Ş"_s);
    }

    // With no file there, DosyaYolu still gives a path in its standard spelling, and it is the
    // reading that throws.
    void missingMainAccountsFile()
    {
        TempProgramFolder program(u"Merkan"_s);
        const QString path = NkMuhasebeKodlari::DosyaYolu(program.suitePath());
        QVERIFY(path.endsWith(u"GenelMuhasebe/Settings/MUHKODU.ini"_s));
        QVERIFY_THROWS_EXCEPTION(NkError, NkMuhasebeKodlari::Oku(path));
    }
};

MERKAN_TEST_MAIN(TestImportRules)
#include "tst_importrules.moc"
