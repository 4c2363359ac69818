#pragma once
#include "core/sql/NkColumnTypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

// Values a statement binds, named in the order they were added.
class NkSartDegerleri
{
public:
    // The placeholder of a new value (":ISP0", ":ISP1" ...).
    QString Ekle(const QVariant &value);
    // A bound text typed as text, so that the server converts it as it would
    // the literal (a date compared with a date column, say). An empty text
    // stays an empty text, never NULL.
    QString Metin(const QString &value);
    const QList<std::pair<QString, QVariant>> &Liste() const { return m_liste; }

private:
    QList<std::pair<QString, QVariant>> m_liste;
};

// A condition an HTTP client sends (ekSart, subeSart ...), read into a tree
// under a small grammar so that it can only narrow a statement: columns
// (qualified, if at all, by one of the command's tables or aliases), text and
// number literals, comparisons, [NOT] LIKE, [NOT] STARTING WITH, [NOT]
// CONTAINING, [NOT] IN lists of literals, [NOT] BETWEEN, IS [NOT] NULL, NOT,
// AND, OR, parentheses, arithmetic and
// the functions UPPER, LOWER, TRIM, COALESCE and CAST, and the server's date
// and time (CURRENT_DATE, CURRENT_TIME, CURRENT_TIMESTAMP, LOCALTIME,
// LOCALTIMESTAMP). Anything else (another statement, a comment, a subquery,
// another function, a name the server answers itself such as CURRENT_USER or
// RDB$...) is refused with an
// error naming the request key. A leading AND, as clients write it, is
// dropped: the condition is always appended as " AND (...)".
class NkIstemciSarti
{
public:
    struct Dugum
    {
        enum Tur { Sutun, Metin, Sayi, Ikili, Tekli, Liste, Arasinda, BosMu, Fonksiyon, Donustur };
        Tur tur = Sutun;
        QString deger; // column, literal, operator, function or type
        bool degil = false;
        QList<Dugum> cocuklar;
        bool operator==(const Dugum &) const = default;
    };

    NkIstemciSarti() = default;
    // qualifiers: the names a column may be qualified by; renames: qualifiers
    // written in another form ("STOK" read as "S").
    static NkIstemciSarti Oku(const QString &anahtar, const QString &metin, const QStringList &qualifiers = {},
                              const QHash<QString, QString> &renames = {});
    // "'01','02'": a list of quoted codes, read as the values of an IN list.
    static QStringList KodListesi(const QString &anahtar, const QString &metin);

    bool Bos() const { return !m_kok; }
    const Dugum *Kok() const { return m_kok ? &*m_kok : nullptr; }
    // " AND (...)" with text values bound; empty for no condition.
    QString Bagli(NkSartDegerleri &degerler) const;
    // " AND (...)" with text values as quoted literals that the translation
    // leaves as written, for procedure arguments that the database runs as
    // text; empty for no condition.
    QString Duz() const;

    // The type of a column as the condition names it (qualified or not);
    // none when it is not known.
    using SutunTuru = std::function<std::optional<NkColumnType>(const QString &column)>;
    // The top-level conjuncts that cannot raise on any row, each " AND (...)"
    // with text values bound, to stand beside a user's limits where the server
    // may use an index: a column compared with a literal of its own type
    // (=, <>, <, >, <=, >=, BETWEEN, IN), LIKE, STARTING WITH and CONTAINING
    // of a text column with a text literal, IS [NOT] NULL of a known column,
    // and NOT, AND and OR of those. Anything else (arithmetic, a function, a
    // CAST, a literal the server would convert or the column's value that it
    // would) is left out; empty for none.
    QString Guvenli(NkSartDegerleri &degerler, const SutunTuru &sutunTuru) const;

private:
    std::optional<Dugum> m_kok;
};

// "<column> IN (...)" with every value bound; " AND <column>=''" (nothing
// matches) for an empty list, as the branch limit of a user without branches.
QString nkBagliUyelik(const QString &column, const QStringList &values, NkSartDegerleri &degerler);
// The same with quoted literals.
QString nkDuzUyelik(const QString &column, const QStringList &values);

// A request's integer, the default when it is empty or not a number.
int nkIstekTamsayi(const QString &text, int defaultValue);
// A currency code from a request (up to five characters, none that SQL or
// its markers read); raises naming the key otherwise.
QString nkDovizKodu(const QString &key, const QString &value);
