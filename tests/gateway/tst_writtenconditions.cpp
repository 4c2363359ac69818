// The conditions the program writes itself, its list filters' fragments and
// the account rights an administrator keeps in the rights editor, sent to the
// data service as the statement receives them: each is taken, and answers as
// the same statement run directly does, as the administrator's condition and
// as a user's account rights and condition.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkSqlTranslate.h"
#include "core/sql/NkSqlLiterals.h"
#include "formkit/NkGenelUi.h"
#include "tests/controls/FilterFragments.h"
#include "tests/gateway/DataCommandsFixture.h"
#include "tests/support/DbTestStatements.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Accounts whose names, codes, groups, dates and rates tell the comparisons
// apart; T13 lies in UZAK, closed to ALI (MERKEZ and DEPO).
const QStringList accounts{
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, ADI, GRUBU, SUBE_KODU, KAYIT_TARIHI, ISKONTO, ISKONTO_ORAN) "
    "VALUES (10, 'T10', 'İstanbul Ticaret', 'İsmail', 'Toptan', 'MERKEZ', '2010-01-05 09:05:00', 5, 12.5)"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, ADI, GRUBU, SUBE_KODU, KAYIT_TARIHI, ISKONTO, ISKONTO_ORAN) "
    "VALUES (11, 'T11', 'istanbul gıda', 'ismet', 'Perakende', 'DEPO', '2010-01-05 00:00:00', 0, 0)"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, ADI, GRUBU, SUBE_KODU, KAYIT_TARIHI, ISKONTO, ISKONTO_ORAN) "
    "VALUES (12, 'T12', 'Işık Ltd', 'Işıl', 'Toptan', 'MERKEZ', '2010-01-06 10:00:00', 10, 1250.5)"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, ADI, SUBE_KODU) VALUES (13, 'T13', 'ışıklar', 'ılgaz', "
    "'UZAK')"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, ADI, GRUBU, SUBE_KODU, KAYIT_TARIHI, ISKONTO, ISKONTO_ORAN) "
    "VALUES (14, 'T14', 'Çağ Şeker', 'Çetin', 'Perakende', 'MERKEZ', '2009-12-31 23:59:59', 12, 12.5)"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, ADI, GRUBU, SUBE_KODU, KAYIT_TARIHI, ISKONTO, ISKONTO_ORAN) "
    "VALUES (15, 'T15', 'Öz Üretim', 'Ömer', 'Toptan', 'DEPO', '2010-01-04 09:05:00', 1, -3)"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, ADI, GRUBU, SUBE_KODU, KAYIT_TARIHI, ISKONTO_ORAN) "
    "VALUES (16, 'T16', '', '', '', 'MERKEZ', '2010-01-05 09:05:01', 0)"_s,
};

// ALI's branches, as the service limits his lists.
const QString aliBranches = u" AND SUBE_KODU IN ('MERKEZ','DEPO')"_s;

void addForm(const QString &writer, const QString &fragment)
{
    QTest::newRow(qPrintable(writer + u": "_s + fragment.trimmed())) << fragment;
}

// Every comparison of the text filter, on a column of the Turkish collation
// and on a plain one, with typed values of one piece and of two.
void textFilterForms()
{
    for (int type = ftEsit; type <= ftEmpty; ++type) {
        const auto filterType = TFilterType(type);
        const bool typedValues = filterType != ftIsNull && filterType != ftIsNotNull && filterType != ftEmpty;
        for (const QString &typed : typedValues ? QStringList{u"İ"_s, u"Işık Ltd"_s, u"ç,İstanbul Ticaret"_s}
                                                : QStringList{QString()})
            addForm(u"text filter"_s, textFilter(typed, filterType, FtString, {}, {}, u"TICARI_UNVANI"_s));
        addForm(u"text filter"_s, textFilter(u"İ"_s, filterType, FtString, {}, {}, u"ADI"_s));
        if (type <= ftNotLike2)
            addForm(u"number filter"_s, textFilter(u"1,12"_s, filterType, ftInteger, {}, {}, u"BLKODU"_s));
    }
    TNkFiltreEdit noBlank;
    noBlank.F_FieldName = u"TICARI_UNVANI"_s;
    noBlank.F_FilterType = ftNotLike1;
    noBlank.F_UpperType = sutYok;
    noBlank.setText(u"ış"_s);
    QString fragment;
    noBlank.GetFilterCode({}, {}, fragment);
    addForm(u"text filter, no blank after the quote"_s, fragment);
}

void dateAndNumberFilterForms()
{
    const QDate day(2010, 1, 5);
    for (int type = dftEsit; type <= dftEmpty; ++type) {
        const auto filterType = TDateFilterType(type);
        addForm(u"date filter"_s, dateFilter(0, filterType, day, {}, dtTimeStamp, u"KAYIT_TARIHI"_s));
        addForm(u"number filter"_s, numberFilter(12.5, filterType, u"ISKONTO_ORAN"_s));
    }
    for (const TDateFilterType type : {dftEsit, dftBuyukEsit, dftKucuk})
        addForm(u"date and time filter"_s, dateFilter(0, type, day, u"09:05:00"_s, dtTimeStamp, u"KAYIT_TARIHI"_s));
    for (const TDateFilterType type : {dftEsit, dftBuyukEsit, dftIsNull})
        addForm(u"time filter"_s, timeFilter(0, type, u"09:05:00"_s, false, u"KAYIT_TARIHI"_s));
    addForm(u"number filter"_s, numberFilter(5, dftBuyuk, u"ISKONTO"_s));
}

void choiceFilterForms()
{
    const QStringList branches{u"'MERKEZ'"_s, u"'DEPO','MERKEZ'"_s, u""_s};
    const std::pair<int, TDateFilterType> choices[]{
        {0, dftEsit}, {1, dftEsit}, {0, dftKucuk}, {0, dftIsNull}, {1, dftIsNotNull}};
    for (const auto &[index, type] : choices)
        addForm(u"coded drop-down"_s, codedFilter(index, type, branches, u"SUBE_KODU"_s));
    const QStringList lines{u"TICARI_UNVANI<>''"_s, u"COALESCE(TICARI_UNVANI,'')=''"_s, u""_s};
    for (const int index : {0, 1})
        addForm(u"radio group"_s, radioFilter(index, lines));
    const QStringList names{u"İstanbul Ticaret"_s, u"Işık Ltd"_s, u"Çağ"_s};
    const LangSetup in{.checked = u"İstanbul Ticaret,Işık Ltd"_s, .values = names, .column = u"TICARI_UNVANI"_s};
    addForm(u"multi-select"_s, langFilter(in));
    for (const TNkFiltreLangEditSQLCompare compare : {lngEdCmpOR, lngEdCmpAND}) {
        LangSetup like = in;
        like.op = soprLIKE;
        like.compare = compare;
        like.checked = u"Işık Ltd,Çağ"_s;
        addForm(u"multi-select"_s, langFilter(like));
        LangSetup equal = like;
        equal.op = soprEqual;
        addForm(u"multi-select"_s, langFilter(equal));
    }
    addForm(u"multi-select"_s, langFilter({.fieldType = ftInteger, .checked = u"5,10"_s,
                                           .values = {u"5"_s, u"10"_s, u"12"_s}, .column = u"ISKONTO"_s}));
}

// The comparison tails the list forms put behind a column.
void comparisonTailForms()
{
    for (int code = 0; code <= 11; ++code) {
        QString tail;
        NkGenelUi::SQLFiltreKodOlustur(u"İ"_s, code, tail);
        addForm(u"comparison tail"_s, u" AND TICARI_UNVANI"_s + tail);
    }
}

// Account rights as an administrator writes them, the table named or not.
void rightsForms()
{
    for (const QString &rights :
         {u" AND TICARI_UNVANI NOT STARTING WITH 'İ'"_s, u" AND CARI.TICARI_UNVANI NOT STARTING 'ı'"_s,
          u" AND CARI.GRUBU IN ('Toptan','Perakende')"_s, u" AND CARI.GRUBU NOT IN ('Toptan')"_s,
          u" AND NOT CARI.TICARI_UNVANI CONTAINING 'ş'"_s, u" AND CARI.TICARI_UNVANI NOT CONTAINING 'Ş'"_s,
          u" AND CARI.BLKODU NOT BETWEEN 11 AND 13"_s,
          u" AND CARI.KAYIT_TARIHI BETWEEN '1.Jan.2010' AND '5.Jan.2010'"_s,
          u" AND CARI.ISKONTO IS NOT NULL"_s, u" AND (CARI.ADI NOT LIKE 'Ö%' OR CARI.ADI IS NULL)"_s,
          u"CARI.SUBE_KODU <> 'DEPO' AND NOT (CARI.ISKONTO_ORAN < 0)"_s})
        addForm(u"account rights"_s, rights);
}

// The account codes of a reply, in order.
QStringList codes(const Reply &reply)
{
    QStringList found = column(reply.rows, u"CARIKODU"_s);
    found.sort();
    return found;
}

} // namespace

class TestWrittenConditions : public QObject
{
    Q_OBJECT
    std::unique_ptr<CommandsFixture> m_x;
    std::unique_ptr<TNkAdConnection> m_year;

    // The account codes the list statement with the fragment and the limits
    // selects, run through the program's query as a list form runs it (rights
    // written without their AND get one, as the suite's programs give it);
    // none when the server refuses it.
    std::optional<QStringList> direct(const QString &fragment, const QString &limits)
    {
        const bool joined = fragment.trimmed().startsWith(u"AND "_s, Qt::CaseInsensitive);
        TNkAdQuery query;
        query.SetConnection(m_year.get());
        query.SetSQL(u"SELECT CARIKODU FROM CARI WHERE BLKODU > 0 "_s + (joined ? QString() : u" AND "_s) + fragment
                     + limits + u" ORDER BY CARIKODU"_s);
        try {
            query.Open();
        } catch (const NkError &) {
            return std::nullopt;
        }
        QStringList found;
        for (query.First(); !query.Eof(); query.Next())
            found << query.Fields(0)->AsString();
        return found;
    }

    // The service's answer to a written condition is the direct one: its
    // rows, or the server's refusal (never the condition's).
    static void sameAnswer(const Reply &reply, const std::optional<QStringList> &expected)
    {
        QVERIFY2(!reply.error.contains(u"Geçersiz koşul"_s), qPrintable(reply.error));
        if (!expected) {
            QVERIFY2(reply.error.startsWith(u"ERROR : 1002"_s), qPrintable(reply.text));
            return;
        }
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(codes(reply), *expected);
    }

    // ALI's stored account rights.
    void setAliRights(const QString &rights)
    {
        m_x->f.run({u"UPDATE PERSONEL_YETKI SET EK_YETKILER = %1 WHERE BLPERSONELKODU=7"_s.arg(
            nkSqlQuoted(u"<[CARI_YETKI]>\r\n"_s + rights + u"\r\n</[CARI_YETKI]>"_s))});
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_x = std::make_unique<CommandsFixture>();
        m_year = TestDatabase::connectionTo(m_x->yearFile);
        m_year->Open();
        dbRun(*m_year, accounts);
    }

    void cleanupTestCase()
    {
        m_year.reset();
        m_x.reset();
    }

    void writtenConditionsAnswerAsRunDirectly_data()
    {
        QTest::addColumn<QString>("fragment");
        textFilterForms();
        dateAndNumberFilterForms();
        choiceFilterForms();
        comparisonTailForms();
        rightsForms();
    }

    void writtenConditionsAnswerAsRunDirectly()
    {
        QFETCH(QString, fragment);
        QVERIFY(!fragment.trimmed().isEmpty());
        // the markers of the program's fragments as the query renders them
        const QString written = nkTranslateSql(fragment, {});
        sameAnswer(m_x->ask(u"admin"_s, u"get_carilist"_s, u"&fieldList=CARIKODU&ekSart="_s + written),
                   direct(fragment, {}));
        if (QTest::currentTestFailed())
            return;
        // the same text as the user's account rights and as his condition
        setAliRights(written);
        sameAnswer(m_x->ask(u"ALI"_s, u"get_carilist"_s, u"&fieldList=CARIKODU&ekSart="_s + written),
                   direct(fragment, aliBranches));
    }
};

QTEST_MAIN(TestWrittenConditions)
#include "tst_writtenconditions.moc"
