// Client conditions: what the grammar takes, what it refuses, and that a
// taken condition reads back as the same tree.
#include "core/NkErrors.h"
#include "gateway/NkIstemciSarti.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Reads client conditions with Oku and checks the forms written from the tree: Bagli with texts as
// parameters, Duz with texts as literals, Guvenli with just the parts that cannot raise an error.
// Bagli and Guvenli also fill an NkSartDegerleri for the parameters they write. The rows spell the
// output out to the last parenthesis, so a change in how the tree is written shows up in them.
class TestIstemciSarti : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The column bound is what Bagli writes and literal what Duz writes. Texts become parameters
    // numbered in the order they appear; numbers stay in the statement in both forms.
    void accepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QString>("literal");
        QTest::newRow("blank") << u"  "_s << QString() << QString();
        // The leading AND is read away and written anew, so a condition may come with or without
        // it. The doubled quote is one character: A'B has three, hence VARCHAR(3).
        QTest::newRow("equals text") << u" AND KODU='A''B'"_s << u" AND ((KODU = CAST(:ISP0 AS VARCHAR(3))))"_s
                                     << u" AND ((KODU = 'A''B'))"_s;
        QTest::newRow("qualified, renamed") << u"and stok.ADI like 'X%' or S.FIYAT>=1.5"_s
                                            << u" AND (((S.ADI LIKE CAST(:ISP0 AS VARCHAR(2))) OR (S.FIYAT >= 1.5)))"_s
                                            << u" AND (((S.ADI LIKE 'X%') OR (S.FIYAT >= 1.5)))"_s;
        // A negative number stands bare in a list, but gets parentheses as an operand of
        // arithmetic or of a comparison.
        QTest::newRow("in and not in") << u"KODU IN ('a', 2) AND NOT X NOT IN (-1)"_s
                                       << u" AND (((KODU IN (CAST(:ISP0 AS VARCHAR(1)), 2)) AND (NOT (X NOT IN (-1)))))"_s
                                       << u" AND (((KODU IN ('a', 2)) AND (NOT (X NOT IN (-1)))))"_s;
        QTest::newRow("between dates") << u"TARIHI BETWEEN '01.01.2024' AND '31.01.2024'"_s
                                       << u" AND ((TARIHI BETWEEN CAST(:ISP0 AS VARCHAR(10)) AND CAST(:ISP1 AS VARCHAR(10))))"_s
                                       << u" AND ((TARIHI BETWEEN '01.01.2024' AND '31.01.2024'))"_s;
        // An empty text is cast to VARCHAR(1), as a length of 0 is not a valid type.
        QTest::newRow("is null, functions") << u"COALESCE(UPPER(A),'') <> '' OR B IS NOT NULL"_s
                                            << u" AND (((COALESCE(UPPER(A), CAST(:ISP0 AS VARCHAR(1))) <> CAST(:ISP1 AS VARCHAR(1))) OR (B IS NOT NULL)))"_s
                                            << u" AND (((COALESCE(UPPER(A), '') <> '') OR (B IS NOT NULL)))"_s;
        // Precedence turns into parentheses. Those around -1 also keep its sign apart from the
        // minus before it, as two in a row start a comment in SQL.
        QTest::newRow("cast, arithmetic") << u"CAST(A AS NUMERIC(15,2)) * 2 - -1 > (B + 1) / 3"_s
                                          << u" AND ((((CAST(A AS NUMERIC(15,2)) * 2) - (-1)) > ((B + 1) / 3)))"_s
                                          << u" AND ((((CAST(A AS NUMERIC(15,2)) * 2) - (-1)) > ((B + 1) / 3)))"_s;
        QTest::newRow("starting, containing") << u"A STARTING WITH 'x' AND B NOT CONTAINING 'y'"_s
                                              << u" AND (((A STARTING WITH CAST(:ISP0 AS VARCHAR(1))) AND (B NOT CONTAINING CAST(:ISP1 AS VARCHAR(1)))))"_s
                                              << u" AND (((A STARTING WITH 'x') AND (B NOT CONTAINING 'y')))"_s;
        // WITH may be left out on the way in but is written out in both forms. Lengths count
        // characters, not bytes: 'İ' takes VARCHAR(1).
        QTest::newRow("not starting, with or without its WITH")
            << u"(A NOT STARTING WITH 'İ' OR A IS NULL) AND B not starting 'x'"_s
            << u" AND ((((A NOT STARTING WITH CAST(:ISP0 AS VARCHAR(1))) OR (A IS NULL)) AND (B NOT STARTING WITH "
               "CAST(:ISP1 AS VARCHAR(1)))))"_s
            << u" AND ((((A NOT STARTING WITH 'İ') OR (A IS NULL)) AND (B NOT STARTING WITH 'x')))"_s;
        // The # is taken inside a quoted text, though refused outside one. Duz puts this LIKE
        // pattern in parentheses of its own, which must read back without changing the tree; in a
        // list it stays bare.
        QTest::newRow("a pattern ending as the program's do")
            << u"A LIKE 'x#004 #004' OR B IN ('#004 #004')"_s
            << u" AND (((A LIKE CAST(:ISP0 AS VARCHAR(10))) OR (B IN (CAST(:ISP1 AS VARCHAR(9))))))"_s
            << u" AND (((A LIKE ('x#004 #004')) OR (B IN ('#004 #004'))))"_s;
        // the server's date and time, bare
        QTest::newRow("current date") << u"TARIHI >= current_date"_s << u" AND ((TARIHI >= CURRENT_DATE))"_s
                                      << u" AND ((TARIHI >= CURRENT_DATE))"_s;
        for (const QString &name :
             {u"CURRENT_TIME"_s, u"CURRENT_TIMESTAMP"_s, u"LOCALTIME"_s, u"LOCALTIMESTAMP"_s}) {
            const QString text = u" AND ((CAST(A AS TIMESTAMP) < "_s + name + u"))"_s;
            QTest::newRow(qPrintable(u"date and time "_s + name)) << u"CAST(A AS TIMESTAMP) < "_s + name << text
                                                                  << text;
        }
    }
    void accepted()
    {
        QFETCH(QString, text);
        QFETCH(QString, bound);
        QFETCH(QString, literal);
        // S is the one qualifier allowed; stok passes only because the last argument renames it to
        // S.
        const NkIstemciSarti sart = NkIstemciSarti::Oku(u"ekSart"_s, text, {u"S"_s}, {{u"STOK"_s, u"S"_s}});
        NkSartDegerleri values;
        QCOMPARE(sart.Bagli(values), bound);
        QCOMPARE(sart.Duz(), literal);
        if (sart.Bos())
            return;
        // the literal form reads back as the same tree
        const NkIstemciSarti again = NkIstemciSarti::Oku(u"ekSart"_s, literal, {u"S"_s});
        // The second reading got no renames, so Duz must have written S and not stok. The leading
        // AND and the extra parentheses must leave no trace in the tree.
        QVERIFY(*again.Kok() == *sart.Kok());
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("second statement") << u"A=1; DELETE FROM CARI"_s;
        QTest::newRow("line comment") << u"A=1 -- rest"_s;
        QTest::newRow("block comment") << u"A=1 /* x */"_s;
        QTest::newRow("subquery") << u"A IN (SELECT B FROM C)"_s;
        QTest::newRow("exists") << u"EXISTS (SELECT 1 FROM RDB$DATABASE)"_s;
        // GEN_ID moves a Firebird generator on even inside a condition, so reading rows would
        // change data.
        QTest::newRow("other function") << u"GEN_ID(G, 1) > 0"_s;
        QTest::newRow("open quote") << u"A='x"_s;
        QTest::newRow("unknown qualifier") << u"X.A=1"_s;
        QTest::newRow("quoted name") << u"\"A\"=1"_s;
        QTest::newRow("concatenation") << u"A || 'x' = 'y'"_s;
        QTest::newRow("union") << u"A=1 UNION SELECT 1"_s;
        QTest::newRow("dangling") << u"A="_s;
        // NOT belongs after IS here; B IS NOT NULL is accepted.
        QTest::newRow("not before is") << u"A NOT IS NULL"_s;
        QTest::newRow("not starting without its pattern") << u"A NOT STARTING WITH"_s;
        QTest::newRow("markers") << u"A=1 #003"_s;
        QTest::newRow("cast to another type") << u"CAST(A AS BLOB)=1"_s;
        // names the server answers itself, bare, qualified or inside a function
        for (const QString &name :
             {u"CURRENT_USER"_s, u"current_role"_s, u"CURRENT_CONNECTION"_s, u"CURRENT_TRANSACTION"_s,
              u"CURRENT_SCHEMA"_s, u"USER"_s, u"SESSION_USER"_s, u"SYSTEM_USER"_s, u"ROW_COUNT"_s, u"SQLCODE"_s,
              u"GDSCODE"_s, u"SQLSTATE"_s, u"RDB$DB_KEY"_s, u"MON$USER"_s, u"SEC$USER_NAME"_s, u"S.RDB$DB_KEY"_s,
              u"CURRENT_DATE$"_s, u"UPPER(CURRENT_USER)"_s, u"CAST(CURRENT_ROLE AS VARCHAR(10))"_s})
            QTest::newRow(qPrintable(u"server name "_s + name)) << name + u"='SYSDBA'"_s;
        QTest::newRow("server name on the right") << u"A=CURRENT_USER"_s;
        QTest::newRow("server name in a list") << u"A IN (USER)"_s;
        // the date and time only bare, never as a column or a function
        QTest::newRow("date qualified") << u"S.CURRENT_DATE=A"_s;
        QTest::newRow("date as qualifier") << u"CURRENT_DATE.A=1"_s;
        QTest::newRow("date as function") << u"CURRENT_TIMESTAMP(3)>A"_s;
        // Refused in a list, though accepted bare as one side of a comparison.
        QTest::newRow("date in a list") << u"A IN (CURRENT_DATE)"_s;
        // The parentheses balance, so only their depth can refuse it: nesting must have a limit
        // that 200 levels exceed.
        QTest::newRow("too deep") << QString(200, u'(') + u"A=1"_s + QString(200, u')');
    }
    void refused()
    {
        QFETCH(QString, text);
        try {
            NkIstemciSarti::Oku(u"ekSart"_s, text, {u"S"_s});
            QFAIL("the condition must be refused");
        } catch (const NkError &error) {
            // The message has to name the condition, so the caller can tell which argument was
            // refused.
            QVERIFY2(error.message().contains(u"ekSart"_s), qPrintable(error.message()));
        }
    }

    // A text's value is bound as written: an empty text stays an empty text,
    // never NULL.
    void textsBoundAsWritten()
    {
        NkSartDegerleri values;
        // The last text, four quotes, is one apostrophe: the outer pair encloses a doubled one.
        // The condition object is gone after this statement, so values must stay usable without
        // it.
        NkIstemciSarti::Oku(u"ekSart"_s, u"A<>'' AND B IN ('', ' ', 'NULL', '''')"_s).Bagli(values);
        QStringList texts;
        for (const auto &[name, value] : values.Liste()) {
            QCOMPARE(value.typeId(), QMetaType::QString);
            // QString compares a null string equal to an empty one, so the list comparison below
            // would not notice the difference.
            QVERIFY2(!value.toString().isNull(), qPrintable(name));
            texts << value.toString();
        }
        QCOMPARE(texts, (QStringList{u""_s, u""_s, u" "_s, u"NULL"_s, u"'"_s}));
        QVERIFY(!NkIstemciSarti::KodListesi(u"subeKodu"_s, u"''"_s).constFirst().isNull());
    }

    // The top-level conjuncts that cannot raise on any row, by the columns'
    // types: what is written beside a user's limits.
    void keyedParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keyed");
        // Expected when no conjunct passes; those that do are each written after an AND of their
        // own.
        const QString none;
        QTest::newRow("integer") << u"BLKODU=123457"_s << u" AND ((BLKODU = 123457))"_s;
        QTest::newRow("qualified, reversed, negative") << u"-5 < S.BLKODU"_s << u" AND (((-5) < S.BLKODU))"_s;
        QTest::newRow("text") << u"KODU='{0A}'"_s << u" AND ((KODU = CAST(:ISP0 AS VARCHAR(4))))"_s;
        QTest::newRow("empty text") << u"KODU<>''"_s << u" AND ((KODU <> CAST(:ISP0 AS VARCHAR(1))))"_s;
        // A row with BLKODU 3 would divide by zero in the middle part, and SQL does not promise to
        // test the parts in order. The middle is left out, its neighbours stay.
        QTest::newRow("keyed part beside a raising one")
            << u"BLKODU=3 AND 1/(BLKODU-3)=1 AND KODU STARTING WITH 'C'"_s
            << u" AND ((BLKODU = 3)) AND ((KODU STARTING WITH CAST(:ISP0 AS VARCHAR(1))))"_s;
        QTest::newRow("not starting, or null") << u"(KODU NOT STARTING WITH 'B' OR KODU IS NULL)"_s
                                               << u" AND (((KODU NOT STARTING WITH CAST(:ISP0 AS VARCHAR(1))) OR "
                                                  u"(KODU IS NULL)))"_s;
        QTest::newRow("like, containing, not") << u"NOT KODU LIKE 'a%' AND ADI NOT CONTAINING 'Ş'"_s
                                               << u" AND ((NOT (KODU LIKE CAST(:ISP0 AS VARCHAR(2))))) AND "
                                                  u"((ADI NOT CONTAINING CAST(:ISP1 AS VARCHAR(1))))"_s;
        // A test for NULL converts no value, so it passes even on TARIHI, whose comparison with a
        // text is turned down.
        QTest::newRow("in, between, null") << u"SAYI IN (1,-2) AND TUTAR BETWEEN 0 AND 12.25 AND TARIHI IS NULL"_s
                                           << u" AND ((SAYI IN (1, -2))) AND ((TUTAR BETWEEN 0 AND 12.25)) AND "
                                              u"((TARIHI IS NULL))"_s;
        QTest::newRow("or of keyed parts") << u"BLKODU=1 OR KODU IS NOT NULL"_s
                                           << u" AND (((BLKODU = 1) OR (KODU IS NOT NULL)))"_s;
        // One unsuitable side rules out the whole OR: keeping BLKODU=1 alone would lose rows that
        // the other side lets in.
        QTest::newRow("or with arithmetic") << u"BLKODU=1 OR BLKODU+1=2"_s << none;
        QTest::newRow("function") << u"UPPER(KODU)='A'"_s << none;
        QTest::newRow("cast") << u"CAST(KODU AS INTEGER)=1"_s << none;
        // The server would have to turn the column's texts into numbers, which fails on a code
        // such as 'A'.
        QTest::newRow("text column, number") << u"KODU=1"_s << none;
        QTest::newRow("integer column, text") << u"BLKODU='1'"_s << none;
        QTest::newRow("integer column, decimal") << u"BLKODU=1.5"_s << none;
        // An INTEGER ends at 2147483647, so this is one too many. With a minus the same digits are
        // in range, which means the sign must count before the check.
        QTest::newRow("beyond INTEGER") << u"BLKODU=2147483648"_s << none;
        QTest::newRow("lowest INTEGER") << u"BLKODU>=-2147483648"_s << u" AND ((BLKODU >= (-2147483648)))"_s;
        // A SMALLINT ends at 32767, and one number out of range rules out the whole list.
        QTest::newRow("beyond SMALLINT") << u"SAYI IN (1, 32768)"_s << none;
        QTest::newRow("more scale") << u"TUTAR=1.255"_s << none;
        // Of 15 digits, 2 after the point leave 13 before it; this number has 14.
        QTest::newRow("more digits") << u"TUTAR=12345678901234"_s << none;
        QTest::newRow("text longer than the column") << u"KODU='12345'"_s << none;
        // Code page 1254 has the euro sign, so it fits the narrow column; 'ア' is not in that page
        // and passes only for the wide one.
        QTest::newRow("euro sign of code page 1254") << u"KODU='€'"_s << u" AND ((KODU = CAST(:ISP0 AS VARCHAR(1))))"_s;
        QTest::newRow("outside code page 1254") << u"KODU='ア'"_s << none;
        QTest::newRow("wide column, any text") << u"ADI='ア'"_s << u" AND ((ADI = CAST(:ISP0 AS VARCHAR(1))))"_s;
        QTest::newRow("date column, text") << u"TARIHI='2024-01-01'"_s << none;
        // The type lookup knows no YOK, and then not even IS NULL passes.
        QTest::newRow("unknown column") << u"YOK=1 AND YOK IS NULL"_s << none;
        QTest::newRow("two columns") << u"BLKODU=SAYI"_s << none;
        QTest::newRow("pattern on a number column") << u"BLKODU LIKE '1%'"_s << none;
    }
    void keyedParts()
    {
        QFETCH(QString, text);
        QFETCH(QString, keyed);
        // An entry gives kind, size and scale. The size is in bytes for integers, 4 or 2, in
        // digits for Exact and in characters for texts. Columns are looked up with their
        // qualifier, hence the two entries for BLKODU.
        const QHash<QString, NkColumnType> types{
            {u"BLKODU"_s, {NkColumnType::Integer, 4, 0}}, {u"S.BLKODU"_s, {NkColumnType::Integer, 4, 0}},
            {u"SAYI"_s, {NkColumnType::Integer, 2, 0}},   {u"TUTAR"_s, {NkColumnType::Exact, 15, 2}},
            {u"KODU"_s, {NkColumnType::Text, 4, 0}},      {u"ADI"_s, {NkColumnType::WideText, 10, 0}},
            {u"TARIHI"_s, {NkColumnType::Other, 0, 0}}};
        const NkIstemciSarti sart = NkIstemciSarti::Oku(u"ekSart"_s, text, {u"S"_s});
        NkSartDegerleri values;
        const auto typeOf = [&](const QString &column) -> std::optional<NkColumnType> {
            const auto type = types.constFind(column);
            return type == types.cend() ? std::nullopt : std::optional<NkColumnType>(*type);
        };
        QCOMPARE(sart.Guvenli(values, typeOf), keyed);
    }

    void codeLists()
    {
        QCOMPARE(NkIstemciSarti::KodListesi(u"subeKodu"_s, u"'01', '0''2'"_s), (QStringList{u"01"_s, u"0'2"_s}));
        // Blank input is a list without codes, whereas a pair of quotes is a list of one empty
        // code.
        QVERIFY(NkIstemciSarti::KodListesi(u"subeKodu"_s, u" "_s).isEmpty());
        // Only quoted texts with commas between them make a list: the first input closes a
        // parenthesis after its code, the second has no quotes, the third no comma.
        for (const QString &text : {u"'01') OR (1=1"_s, u"01"_s, u"'01' '02'"_s})
            QVERIFY_THROWS_EXCEPTION(NkError, NkIstemciSarti::KodListesi(u"subeKodu"_s, text));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestIstemciSarti)
#include "tst_istemcisarti.moc"
