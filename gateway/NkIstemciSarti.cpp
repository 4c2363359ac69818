/*
 * Turns a client's condition text into a tree and writes SQL from that tree rather than from the
 * text. Oku hands the text to Okuyucu, which splits it into tokens, descends from OR down to
 * single values and throws an NkError for what the grammar lacks. Bagli and Guvenli write text
 * values as placeholders and collect the values in NkSartDegerleri, which the caller must bind to
 * the statement; Duz writes them as quoted literals. The helpers at the end do the same for code
 * lists and check single request values.
 */
#include "gateway/NkIstemciSarti.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/sql/NkSqlLiterals.h"
#include "platform/CodePage1254.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using Dugum = NkIstemciSarti::Dugum;

// Counts UTF-16 units; exactly 8000 still pass. Chains such as A+B+C deepen the tree to the left
// without raising derinlik, so this limit also bounds how deep yaz recurses.
constexpr qsizetype enUzunMetin = 8000;
// Each pair of parentheses costs seven levels: veya at 0 reaches birincil at 6, which calls veya
// at 7. So 56 nested pairs end at level 398 and pass, while a 57th would need level 401.
constexpr int enDerin = 400; // about sixty nested parentheses

// A Metin holds its text without the outer quotes, so a quoted 'OR' is not taken for the word OR.
struct Jeton
{
    enum Tur { Ad, Metin, Sayi, Isaret, Son };
    Tur tur = Son;
    QString metin; // an Ad upper-cased
};

// Words the grammar gives a meaning of its own or that would start another
// statement or a subquery: never read as columns.
bool ayrilmisKelime(const QString &word)
{
    // Entries must be in upper case, as ilerle delivers names that way.
    static const QStringList words{
        u"AND"_s, u"OR"_s, u"NOT"_s, u"LIKE"_s, u"IN"_s, u"BETWEEN"_s, u"IS"_s, u"NULL"_s, u"STARTING"_s,
        u"WITH"_s, u"CONTAINING"_s, u"AS"_s, u"SELECT"_s, u"FROM"_s, u"WHERE"_s, u"UNION"_s, u"EXECUTE"_s,
        u"EXISTS"_s, u"SINGULAR"_s, u"ANY"_s, u"ALL"_s, u"SOME"_s, u"CASE"_s, u"WHEN"_s, u"THEN"_s, u"ELSE"_s,
        u"END"_s, u"INTO"_s, u"JOIN"_s, u"ON"_s, u"GROUP"_s, u"ORDER"_s, u"HAVING"_s, u"FIRST"_s, u"SKIP"_s,
        u"ROWS"_s, u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s, u"DROP"_s, u"ALTER"_s, u"CREATE"_s, u"GRANT"_s};
    return words.contains(word);
}

// The server's date and time: they tell nothing about accounts or sessions,
// and clients compare dates with them.
bool tarihSaatAdi(const QString &name)
{
    static const QStringList names{u"CURRENT_DATE"_s, u"CURRENT_TIME"_s, u"CURRENT_TIMESTAMP"_s, u"LOCALTIME"_s,
                                   u"LOCALTIMESTAMP"_s};
    return names.contains(name);
}

// Names the server answers itself rather than from a row: context variables
// (CURRENT_USER, CURRENT_CONNECTION ...), system tables' columns (RDB$, MON$,
// SEC$ ...) and the like. No column of the program's tables is named so, and
// a condition reading them would tell a client about the server.
bool sunucuAdi(const QString &name)
{
    static const QStringList names{u"USER"_s,      u"SESSION_USER"_s, u"SYSTEM_USER"_s,   u"ROW_COUNT"_s,
                                   u"SQLCODE"_s,   u"GDSCODE"_s,      u"SQLSTATE"_s,      u"INSERTING"_s,
                                   u"UPDATING"_s,  u"DELETING"_s,     u"RESETTING"_s,     u"NEW"_s,
                                   u"OLD"_s};
    // CURRENT_DATE passes; CURRENT_USER and RDB$RELATION_NAME do not. ilerle takes $ into a name
    // so that such names arrive here whole.
    return (name.startsWith(u"CURRENT_"_s) && !tarihSaatAdi(name)) || name.contains(u'$') || names.contains(name);
}

// A recursive-descent parser with one token of look-ahead. Its methods bind ever tighter in the
// order veya, ve, degil, yuklem, toplam, carpim, tekli, birincil. Each takes the tokens of its own
// part and leaves m_jeton on the first one it cannot use, which its caller then judges.
class Okuyucu
{
public:
    Okuyucu(const QString &anahtar, const QString &metin, const QStringList &qualifiers,
            const QHash<QString, QString> &renames)
        : m_anahtar(anahtar), m_metin(metin), m_qualifiers(qualifiers), m_renames(renames)
    {
        if (metin.size() > enUzunMetin)
            hata();
        ilerle();
    }

    // The message names the request key, not the text. Being noreturn, the call can end a method
    // that must return a value, as in sabit.
    [[noreturn]] void hata() const
    {
        throw NkError(nkTranslate(u"Geçersiz koşul : "_s) + m_anahtar);
    }

    bool sonda() const { return m_jeton.tur == Jeton::Son; }
    bool kelime(const QString &word) const { return m_jeton.tur == Jeton::Ad && m_jeton.metin == word; }
    bool isaret(const QString &sign) const { return m_jeton.tur == Jeton::Isaret && m_jeton.metin == sign; }
    bool al(const QString &wordOrSign)
    {
        if (!kelime(wordOrSign) && !isaret(wordOrSign))
            return false;
        ilerle();
        return true;
    }
    void bekle(const QString &wordOrSign)
    {
        if (!al(wordOrSign))
            hata();
    }

    Jeton gec()
    {
        Jeton jeton = m_jeton;
        ilerle();
        return jeton;
    }

    // ve takes the ANDs first, so A OR B AND C becomes A OR (B AND C). The loop groups from the
    // left: (A OR B) OR C.
    Dugum veya(int derinlik)
    {
        derin(derinlik);
        Dugum sol = ve(derinlik + 1);
        while (al(u"OR"_s))
            sol = ikili(u"OR"_s, std::move(sol), ve(derinlik + 1));
        return sol;
    }

    Dugum ve(int derinlik)
    {
        derin(derinlik);
        Dugum sol = degil(derinlik + 1);
        while (al(u"AND"_s))
            sol = ikili(u"AND"_s, std::move(sol), degil(derinlik + 1));
        return sol;
    }

    // NOT covers the whole predicate after it: NOT A = 1 reads as NOT (A = 1).
    Dugum degil(int derinlik)
    {
        derin(derinlik);
        if (al(u"NOT"_s))
            return {Dugum::Tekli, u"NOT"_s, false, {degil(derinlik + 1)}};
        return yuklem(derinlik + 1);
    }

    // Takes one operator at most: in A = B = C the second sign is left over and refused. An
    // operand without an operator comes back unchanged, because a condition in parentheses arrives
    // here as an operand; a bare column therefore parses too.
    Dugum yuklem(int derinlik)
    {
        Dugum sol = toplam(derinlik);
        static const QStringList karsilastirma{u"="_s, u"<>"_s, u"<"_s, u">"_s, u"<="_s, u">="_s};
        if (m_jeton.tur == Jeton::Isaret && karsilastirma.contains(m_jeton.metin)) {
            const QString op = m_jeton.metin;
            ilerle();
            return ikili(op, std::move(sol), toplam(derinlik));
        }
        if (al(u"IS"_s)) {
            const bool not_ = al(u"NOT"_s);
            bekle(u"NULL"_s);
            return {Dugum::BosMu, {}, not_, {std::move(sol)}};
        }
        // Here NOT stands before the operator, as in A NOT LIKE 'X%'. With no operator after it,
        // it is refused below.
        const bool not_ = al(u"NOT"_s);
        for (const QString &op : {u"LIKE"_s, u"CONTAINING"_s, u"STARTING"_s})
            if (al(op)) {
                QString ad = op;
                if (op == u"STARTING"_s) {
                    al(u"WITH"_s); // the server takes STARTING without its WITH too
                    ad = u"STARTING WITH"_s;
                }
                Dugum d = ikili(ad, std::move(sol), toplam(derinlik));
                d.degil = not_;
                return d;
            }
        if (al(u"IN"_s)) {
            // The first child is the tested value, the others are the list. Only sabit reads the
            // list, so columns and subqueries cannot stand in it, and IN () fails.
            Dugum d{Dugum::Liste, {}, not_, {std::move(sol)}};
            bekle(u"("_s);
            do
                d.cocuklar.append(sabit());
            while (al(u","_s));
            bekle(u")"_s);
            return d;
        }
        if (al(u"BETWEEN"_s)) {
            // toplam stops before AND, so in A BETWEEN 1 AND 5 AND B = 2 the first AND is taken
            // here and the second is left to ve.
            Dugum alt = toplam(derinlik);
            bekle(u"AND"_s);
            return {Dugum::Arasinda, {}, not_, {std::move(sol), std::move(alt), toplam(derinlik)}};
        }
        if (not_)
            hata();
        return sol;
    }

    Dugum toplam(int derinlik)
    {
        derin(derinlik);
        Dugum sol = carpim(derinlik + 1);
        while (isaret(u"+"_s) || isaret(u"-"_s)) {
            const QString op = m_jeton.metin;
            ilerle();
            sol = ikili(op, std::move(sol), carpim(derinlik + 1));
        }
        return sol;
    }

    Dugum carpim(int derinlik)
    {
        derin(derinlik);
        Dugum sol = tekli(derinlik + 1);
        while (isaret(u"*"_s) || isaret(u"/"_s)) {
            const QString op = m_jeton.metin;
            ilerle();
            sol = ikili(op, std::move(sol), tekli(derinlik + 1));
        }
        return sol;
    }

    // The minus stays a node of its own: -5 is a Tekli whose child is 5, which sabitDegeri later
    // joins into one literal.
    Dugum tekli(int derinlik)
    {
        derin(derinlik);
        if (al(u"-"_s))
            return {Dugum::Tekli, u"-"_s, false, {tekli(derinlik + 1)}};
        return birincil(derinlik + 1);
    }

    // A literal of an IN list.
    Dugum sabit()
    {
        // A minus is met here only in IN lists, since tekli has already taken it on the way to
        // birincil. Before a text it is refused.
        const bool eksi = al(u"-"_s);
        if (m_jeton.tur == Jeton::Sayi || (!eksi && m_jeton.tur == Jeton::Metin)) {
            Dugum d{m_jeton.tur == Jeton::Sayi ? Dugum::Sayi : Dugum::Metin,
                    (eksi ? u"-"_s : QString()) + m_jeton.metin, false, {}};
            ilerle();
            return d;
        }
        hata();
    }

    Dugum birincil(int derinlik)
    {
        derin(derinlik);
        if (m_jeton.tur == Jeton::Sayi || m_jeton.tur == Jeton::Metin)
            return sabit();
        if (al(u"("_s)) {
            // Parentheses leave no node: the shape of the tree keeps the grouping, and yaz writes
            // its own.
            Dugum d = veya(derinlik + 1);
            bekle(u")"_s);
            return d;
        }
        if (m_jeton.tur != Jeton::Ad)
            hata();
        const QString ad = m_jeton.metin;
        ilerle();
        // Tested before the reserved words, because fonksiyon has its own list of accepted names,
        // which refuses EXISTS( and SELECT( as well.
        if (isaret(u"("_s))
            return fonksiyon(ad, derinlik + 1);
        if (ayrilmisKelime(ad) || sunucuAdi(ad))
            hata();
        if (!al(u"."_s))
            return {Dugum::Sutun, ad, false, {}};
        if (tarihSaatAdi(ad) || m_jeton.tur != Jeton::Ad || ayrilmisKelime(m_jeton.metin) || sunucuAdi(m_jeton.metin)
            || tarihSaatAdi(m_jeton.metin))
            hata();
        // Renamed first, checked second, so m_qualifiers must hold the new name. With A renamed to
        // B, A.KOD becomes B.KOD if B is listed.
        const QString nitelik = m_renames.value(ad, ad);
        if (!m_qualifiers.contains(nitelik))
            hata();
        const QString sutun = nitelik + u'.' + m_jeton.metin;
        ilerle();
        return {Dugum::Sutun, sutun, false, {}};
    }

    Dugum fonksiyon(const QString &ad, int derinlik)
    {
        bekle(u"("_s);
        if (ad == u"CAST"_s) {
            Dugum d{Dugum::Donustur, {}, false, {veya(derinlik)}};
            bekle(u"AS"_s);
            d.deger = tur();
            bekle(u")"_s);
            return d;
        }
        static const QStringList tekArguman{u"UPPER"_s, u"LOWER"_s, u"TRIM"_s};
        if (!tekArguman.contains(ad) && ad != u"COALESCE"_s)
            hata();
        Dugum d{Dugum::Fonksiyon, ad, false, {}};
        // Only COALESCE goes on after a comma; in UPPER(A, B) the comma stands where the closing
        // parenthesis is expected and is refused.
        do
            d.cocuklar.append(veya(derinlik));
        while (ad == u"COALESCE"_s && al(u","_s));
        bekle(u")"_s);
        return d;
    }

    // The target type of a CAST.
    QString tur()
    {
        static const QStringList yalin{u"INTEGER"_s, u"BIGINT"_s, u"SMALLINT"_s, u"FLOAT"_s,
                                       u"DATE"_s,    u"TIME"_s,   u"TIMESTAMP"_s};
        if (m_jeton.tur != Jeton::Ad)
            hata();
        const QString ad = m_jeton.metin;
        ilerle();
        if (yalin.contains(ad))
            return ad;
        if (ad == u"DOUBLE"_s) {
            bekle(u"PRECISION"_s);
            return u"DOUBLE PRECISION"_s;
        }
        const bool metinTuru = ad == u"VARCHAR"_s || ad == u"CHAR"_s;
        if (!metinTuru && ad != u"NUMERIC"_s && ad != u"DECIMAL"_s)
            hata();
        bekle(u"("_s);
        // NUMERIC(15,2) comes back as NUMERIC(15,2). The scale may be left out, while VARCHAR and
        // CHAR take a length and nothing more.
        QString sonuc = ad + u'(' + sayi();
        if (!metinTuru && al(u","_s))
            sonuc += u',' + sayi();
        bekle(u")"_s);
        return sonuc + u')';
    }

    QString sayi()
    {
        // Refuses 1.5 and numbers of six digits; whether the size suits the type is left to the
        // server.
        static const QRegularExpression tamsayi(u"^[0-9]{1,5}$"_s);
        if (m_jeton.tur != Jeton::Sayi || !tamsayi.match(m_jeton.metin).hasMatch())
            hata();
        const QString sonuc = m_jeton.metin;
        ilerle();
        return sonuc;
    }

    // The current token, read but not yet taken. The constructor fills it, and KodListesi looks at
    // it from outside.
    Jeton m_jeton;

private:
    static Dugum ikili(const QString &op, Dugum sol, Dugum sag)
    {
        return {Dugum::Ikili, op, false, {std::move(sol), std::move(sag)}};
    }

    void derin(int derinlik) const
    {
        if (derinlik > enDerin)
            hata();
    }

    void ilerle()
    {
        const qsizetype n = m_metin.size();
        while (m_konum < n && m_metin[m_konum].isSpace())
            ++m_konum;
        if (m_konum >= n) {
            m_jeton = {Jeton::Son, {}};
            return;
        }
        const QChar c = m_metin[m_konum];
        // Names are ASCII only: a Turkish letter outside quotes matches no branch below and ends
        // in hata.
        const auto asciiHarf = [](QChar ch) { return ch.unicode() < 128 && (ch.isLetter() || ch == u'_'); };
        const auto asciiRakam = [](QChar ch) { return ch >= u'0' && ch <= u'9'; };
        if (asciiHarf(c)) {
            const qsizetype bas = m_konum;
            while (m_konum < n && (asciiHarf(m_metin[m_konum]) || asciiRakam(m_metin[m_konum]) || m_metin[m_konum] == u'$'))
                ++m_konum;
            m_jeton = {Jeton::Ad, m_metin.mid(bas, m_konum - bas).toUpper()};
            return;
        }
        if (asciiRakam(c)) {
            const qsizetype bas = m_konum;
            while (m_konum < n && asciiRakam(m_metin[m_konum]))
                ++m_konum;
            // The point joins the number only when a digit follows: 1.5 is one token, while 1. and
            // .5 leave a lone point that the grammar refuses.
            if (m_konum + 1 < n && m_metin[m_konum] == u'.' && asciiRakam(m_metin[m_konum + 1])) {
                ++m_konum;
                while (m_konum < n && asciiRakam(m_metin[m_konum]))
                    ++m_konum;
            }
            m_jeton = {Jeton::Sayi, m_metin.mid(bas, m_konum - bas)};
            return;
        }
        if (c == u'\'') {
            QString deger = u""_s; // '' is an empty text, not a null one
            // 'A''B' yields A'B: a doubled quote adds one quote and the scan goes on. Reaching the
            // end without a closing quote is an error.
            for (++m_konum;; ++m_konum) {
                if (m_konum >= n)
                    hata();
                if (m_metin[m_konum] == u'\'') {
                    if (m_konum + 1 < n && m_metin[m_konum + 1] == u'\'') {
                        deger += u'\'';
                        ++m_konum;
                        continue;
                    }
                    ++m_konum;
                    break;
                }
                deger += m_metin[m_konum];
            }
            m_jeton = {Jeton::Metin, deger};
            return;
        }
        const QStringView kalan = QStringView(m_metin).mid(m_konum);
        // Otherwise A--1 would be read here as A minus minus 1, while the server takes -- for a
        // comment. Written apart, A - -1 is accepted, and yaz gives (A - (-1)).
        if (kalan.startsWith(u"--") || kalan.startsWith(u"/*"))
            hata();
        // Tested before the single signs, or <= would come out as < and =. Turning != into <>
        // leaves the later comparisons one spelling to know.
        for (const QString &sign : {u"<>"_s, u"!="_s, u"<="_s, u">="_s}) {
            if (kalan.startsWith(sign)) {
                m_konum += 2;
                m_jeton = {Jeton::Isaret, sign == u"!="_s ? u"<>"_s : sign};
                return;
            }
        }
        // A semicolon, a colon, a double quote or a question mark outside a text ends here.
        if (!QStringLiteral("=<>+-*/(),.").contains(c))
            hata();
        ++m_konum;
        m_jeton = {Jeton::Isaret, QString(c)};
    }

    QString m_anahtar;
    QString m_metin;
    QStringList m_qualifiers;
    QHash<QString, QString> m_renames;
    qsizetype m_konum = 0;
};

// How a text value is written: the value, and whether it is the pattern of a
// LIKE or STARTING WITH.
using MetinYazici = std::function<QString(const QString &, bool)>;

// Every compound part in parentheses, so that the text reads back as the same tree.
QString yaz(const Dugum &d, const MetinYazici &metin, bool desen = false)
{
    // children in order, so that bound values are numbered as they read
    const bool desenli = d.tur == Dugum::Ikili && (d.deger == u"LIKE"_s || d.deger == u"STARTING WITH"_s);
    // A=1 OR B=2 AND C=3 is written ((A = 1) OR ((B = 2) AND (C = 3))).
    QStringList yazilan;
    // Only a text that is itself the right side counts as a pattern; in LIKE UPPER('a%') it is
    // written as an ordinary value.
    for (qsizetype i = 0; i < d.cocuklar.size(); ++i)
        yazilan << yaz(d.cocuklar[i], metin, desenli && i == 1);
    const auto alt = [&](int i) { return yazilan[i]; };
    const QString degil = d.degil ? u"NOT "_s : QString();
    switch (d.tur) {
    case Dugum::Sutun:
    case Dugum::Sayi:
        return d.deger;
    case Dugum::Metin:
        return metin(d.deger, desen);
    case Dugum::Ikili:
        return u'(' + alt(0) + u' ' + degil + d.deger + u' ' + alt(1) + u')';
    case Dugum::Tekli:
        return u'(' + d.deger + (d.deger == u"NOT"_s ? u" "_s : QString()) + alt(0) + u')';
    case Dugum::Liste: {
        QStringList values;
        for (int i = 1; i < d.cocuklar.size(); ++i)
            values << alt(i);
        return u'(' + alt(0) + u' ' + degil + u"IN ("_s + values.join(u", "_s) + u"))"_s;
    }
    case Dugum::Arasinda:
        return u'(' + alt(0) + u' ' + degil + u"BETWEEN "_s + alt(1) + u" AND "_s + alt(2) + u')';
    case Dugum::BosMu:
        return u'(' + alt(0) + (d.degil ? u" IS NOT NULL)"_s : u" IS NULL)"_s);
    case Dugum::Fonksiyon: {
        QStringList args;
        for (int i = 0; i < d.cocuklar.size(); ++i)
            args << alt(i);
        return d.deger + u'(' + args.join(u", "_s) + u')';
    }
    case Dugum::Donustur:
        return u"CAST("_s + alt(0) + u" AS "_s + d.deger + u')';
    }
    return {};
}

// Text values bound.
MetinYazici bagliMetin(NkSartDegerleri &degerler)
{
    // The writer holds a reference, so degerler must outlive it. Patterns are bound like other
    // texts.
    return [&degerler](const QString &value, bool) { return degerler.Metin(value); };
}

// A literal as the server reads it: a minus before a number is the number's sign.
std::optional<Dugum> sabitDegeri(const Dugum &d)
{
    if (d.tur == Dugum::Sayi || d.tur == Dugum::Metin)
        return d;
    // -5 gives the literal -5, but -(-5) and -A give none. Refusing a number that already has a
    // sign keeps -- out of the result.
    if (d.tur == Dugum::Tekli && d.deger == u"-"_s && d.cocuklar[0].tur == Dugum::Sayi
        && !d.cocuklar[0].deger.startsWith(u'-'))
        return Dugum{Dugum::Sayi, u'-' + d.cocuklar[0].deger, false, {}};
    return std::nullopt;
}

// Whether the server compares the literal with the column without converting
// either: a whole number within the column's range, a number with no more
// digits than a NUMERIC holds on either side of the point, a text no longer
// than the column that its code page holds.
bool kendiTurunde(const Dugum &d, const NkColumnType &tur)
{
    const std::optional<Dugum> sabit = sabitDegeri(d);
    if (!sabit)
        return false;
    const QString &deger = sabit->deger;
    if (sabit->tur == Dugum::Metin) {
        // A character that code page 1254 lacks does not survive the round trip, so the text is
        // refused even when it is short enough.
        if (tur.kind == NkColumnType::Text)
            return deger.size() <= tur.size && platform::fromCodePage1254(platform::toCodePage1254(deger)) == deger;
        return tur.kind == NkColumnType::WideText && deger.size() <= tur.size;
    }
    if (tur.kind == NkColumnType::Integer) {
        bool ok = false;
        const qint64 sayi = deger.toLongLong(&ok);
        if (!ok)
            return false;
        if (tur.size == 1)
            return sayi >= 0 && sayi <= 255;
        // Size is in bytes: 2 gives -32768 to 32767. Writing the lower bound as -sinir - 1 reaches
        // the smallest 64-bit number without overflow.
        const qint64 sinir = tur.size == 2 ? 32767 : tur.size == 4 ? 2147483647 : std::numeric_limits<qint64>::max();
        return sayi >= -sinir - 1 && sayi <= sinir;
    }
    if (tur.kind == NkColumnType::Exact) {
        const QString rakamlar = deger.startsWith(u'-') ? deger.mid(1) : deger;
        const qsizetype nokta = rakamlar.indexOf(u'.');
        QString tam = nokta < 0 ? rakamlar : rakamlar.left(nokta);
        // Leading zeros do not count as digits. With size 5 and scale 2, 00123.45 passes as three
        // digits and two; 1234 has too many before the point and 1.234 too many after it.
        while (tam.size() > 1 && tam.startsWith(u'0'))
            tam.remove(0, 1);
        const qsizetype kesir = nokta < 0 ? 0 : rakamlar.size() - nokta - 1;
        return tam.size() <= tur.size - tur.scale && kesir <= tur.scale;
    }
    return false;
}

// Accepts only forms that compare a column of known type with literals of that type. Arithmetic,
// functions, casts and comparisons of two columns are refused, as is a column for which sutunTuru
// gives no type.
bool guvenli(const Dugum &d, const NkIstemciSarti::SutunTuru &sutunTuru)
{
    const auto turu = [&](const Dugum &sutun) {
        return sutun.tur == Dugum::Sutun ? sutunTuru(sutun.deger) : std::nullopt;
    };
    // the column first, then literals of its type
    const auto sutunVeSabitler = [&](const Dugum &sutun, auto... sabitler) {
        const std::optional<NkColumnType> tur = turu(sutun);
        return tur && (kendiTurunde(sabitler, *tur) && ...);
    };
    static const QStringList karsilastirma{u"="_s, u"<>"_s, u"<"_s, u">"_s, u"<="_s, u">="_s};
    static const QStringList metinYuklemi{u"LIKE"_s, u"STARTING WITH"_s, u"CONTAINING"_s};
    switch (d.tur) {
    case Dugum::Ikili: {
        const Dugum &sol = d.cocuklar[0];
        const Dugum &sag = d.cocuklar[1];
        // Both sides must qualify. Dropping one side of an OR would lose rows that the condition
        // accepts, so only birlesenler takes conditions apart, and only at AND.
        if (d.deger == u"AND"_s || d.deger == u"OR"_s)
            return guvenli(sol, sutunTuru) && guvenli(sag, sutunTuru);
        // The column may stand on either side, so 5 = A qualifies like A = 5.
        if (karsilastirma.contains(d.deger))
            return sutunVeSabitler(sol, sag) || sutunVeSabitler(sag, sol);
        if (metinYuklemi.contains(d.deger)) {
            // The column must be on the left here, and the pattern's wildcards count towards the
            // column's length.
            const std::optional<NkColumnType> tur = turu(sol);
            return tur && (tur->kind == NkColumnType::Text || tur->kind == NkColumnType::WideText)
                && sag.tur == Dugum::Metin && kendiTurunde(sag, *tur);
        }
        return false;
    }
    case Dugum::Tekli:
        return d.deger == u"NOT"_s && guvenli(d.cocuklar[0], sutunTuru);
    case Dugum::Liste: {
        const std::optional<NkColumnType> tur = turu(d.cocuklar[0]);
        return tur && std::all_of(d.cocuklar.begin() + 1, d.cocuklar.end(),
                                  [&](const Dugum &sabit) { return kendiTurunde(sabit, *tur); });
    }
    case Dugum::Arasinda:
        return sutunVeSabitler(d.cocuklar[0], d.cocuklar[1], d.cocuklar[2]);
    case Dugum::BosMu:
        return turu(d.cocuklar[0]).has_value();
    default:
        return false;
    }
}

// The conjuncts of a condition's top-level ANDs, in order.
void birlesenler(const Dugum &d, QList<const Dugum *> &liste)
{
    // A=1 AND (B=2 OR C=3) AND D=4 gives three parts; an AND below an OR stays inside its part.
    // The pointers lead into the tree, which must outlive the list.
    if (d.tur == Dugum::Ikili && d.deger == u"AND"_s) {
        birlesenler(d.cocuklar[0], liste);
        birlesenler(d.cocuklar[1], liste);
    } else {
        liste << &d;
    }
}

} // namespace

// The cast states the parameter's type and length: ABC as the first value gives CAST(:ISP0 AS
// VARCHAR(3)). An empty text still gets length 1, as VARCHAR(0) is not a valid type.
QString NkSartDegerleri::Metin(const QString &value)
{
    // a null QString would go out as NULL
    return u"CAST("_s + Ekle(value.isNull() ? u""_s : value) + u" AS VARCHAR("_s
        + QString::number(std::max<qsizetype>(1, value.size())) + u"))"_s;
}

QString NkSartDegerleri::Ekle(const QVariant &value)
{
    // Numbered by the values already held: ISP0, ISP1 and so on. Conditions that go into one
    // statement must share one NkSartDegerleri, or their names would collide.
    const QString name = u"ISP"_s + QString::number(m_liste.size());
    m_liste.append({name, value});
    return u':' + name;
}

NkIstemciSarti NkIstemciSarti::Oku(const QString &anahtar, const QString &metin, const QStringList &qualifiers,
                                   const QHash<QString, QString> &renames)
{
    NkIstemciSarti sart;
    // Blank text leaves m_kok unset, and the writers then return an empty string.
    if (metin.trimmed().isEmpty())
        return sart;
    Okuyucu okuyucu(anahtar, metin, qualifiers, renames);
    // The text may begin with an AND of its own; it is dropped because the writers add theirs.
    okuyucu.al(u"AND"_s);
    sart.m_kok = okuyucu.veya(0);
    // Text left over is an error: A=1) OR (B=2 stops at the first closing parenthesis and is
    // refused here.
    if (!okuyucu.sonda())
        okuyucu.hata();
    return sart;
}

// Reads a list such as 'A','B' into A and B. Numbers, names and a trailing comma are refused,
// since a quoted text must follow each comma.
QStringList NkIstemciSarti::KodListesi(const QString &anahtar, const QString &metin)
{
    QStringList codes;
    if (metin.trimmed().isEmpty())
        return codes;
    Okuyucu okuyucu(anahtar, metin, {}, {});
    do {
        if (okuyucu.m_jeton.tur != Jeton::Metin)
            okuyucu.hata();
        codes << okuyucu.gec().metin;
    } while (okuyucu.al(u","_s));
    if (!okuyucu.sonda())
        okuyucu.hata();
    return codes;
}

// The result starts with AND, so it must follow an existing condition. The outer parentheses keep
// a whole OR on its side of that AND.
QString NkIstemciSarti::Bagli(NkSartDegerleri &degerler) const
{
    if (!m_kok)
        return {};
    return u" AND ("_s + yaz(*m_kok, bagliMetin(degerler)) + u')';
}

// Writes only the top-level AND parts that guvenli accepts and leaves out the others, so the
// result may let through more rows than the condition itself. With A an integer column, A=1 AND
// A+1=2 gives AND ((A = 1)). Values of omitted parts are not added to degerler.
QString NkIstemciSarti::Guvenli(NkSartDegerleri &degerler, const SutunTuru &sutunTuru) const
{
    if (!m_kok)
        return {};
    QList<const Dugum *> liste;
    birlesenler(*m_kok, liste);
    QString sonuc;
    for (const Dugum *d : liste)
        if (guvenli(*d, sutunTuru))
            sonuc += u" AND ("_s + yaz(*d, bagliMetin(degerler)) + u')';
    return sonuc;
}

// The text values stand in the SQL itself, so there is nothing to bind. Patterns of LIKE and
// STARTING WITH take a different quoting function from other texts.
QString NkIstemciSarti::Duz() const
{
    if (!m_kok)
        return {};
    // a pattern's literal is the one place the translation may complete
    const auto literal = [](const QString &value, bool desen) {
        return desen ? nkSqlQuotedAsWritten(value) : nkSqlQuoted(value);
    };
    return u" AND ("_s + yaz(*m_kok, literal) + u')';
}

QString nkBagliUyelik(const QString &column, const QStringList &values, NkSartDegerleri &degerler)
{
    // IN () is not valid SQL, so an empty list becomes a comparison with the empty text instead of
    // dropping the condition, which would let every row through. The column name is written as
    // given.
    if (values.isEmpty())
        return u" AND "_s + column + u"=''"_s;
    QStringList placeholders;
    for (const QString &value : values)
        placeholders << degerler.Metin(value);
    return u" AND "_s + column + u" IN ("_s + placeholders.join(u',') + u')';
}

QString nkDuzUyelik(const QString &column, const QStringList &values)
{
    // Treats an empty list as nkBagliUyelik does, so both forms select alike.
    if (values.isEmpty())
        return u" AND "_s + column + u"=''"_s;
    QStringList literals;
    for (const QString &value : values)
        literals << nkSqlQuoted(value);
    return u" AND "_s + column + u" IN ("_s + literals.join(u',') + u')';
}

int nkIstekTamsayi(const QString &text, int defaultValue)
{
    bool ok = false;
    // An empty text, 12a and 3000000000, which is too large for an int, give the default; spaces
    // around a number are ignored.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

QString nkDovizKodu(const QString &key, const QString &value)
{
    // An empty code passes and a six-letter one does not. The value is returned unchanged; a
    // refused one raises the same message as a bad condition.
    static const QRegularExpression code(u"^[^\\s'\"!#%;:]{0,5}$"_s);
    if (!code.match(value).hasMatch())
        throw NkError(nkTranslate(u"Geçersiz koşul : "_s) + key);
    return value;
}
