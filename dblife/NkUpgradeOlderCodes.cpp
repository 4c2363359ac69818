/*
 * Maps the older products' texts, flags and account codes to the codes and link texts of the new
 * tables, using nothing but the arguments passed in. Text lookups share one exact-match helper
 * over tables built on first use, while two-way kinds and shifted states are worked out directly.
 * An unlisted value gives nullopt in some functions and the fallback code 1 in others, and the
 * return type alone does not tell which.
 */
#include "dblife/NkUpgradeOlderCodes.h"

#include "dblife/NkUpgradeOlderMapping.h"

#include <QHash>
#include <QList>

using namespace Qt::StringLiterals;

namespace {

std::optional<int> code(const QHash<QString, int> &table, const QString &old)
{
    // The match is exact, so another letter case or a trailing space gives no code.
    const auto found = table.constFind(old);
    return found == table.cend() ? std::nullopt : std::optional<int>(found.value());
}

} // namespace

std::optional<int> NkUpgradeOlderCodes::CariIslemTuru(const QString &isTuru)
{
    static const QHash<QString, int> table{
        {u"Devir"_s, 1},        {u"Evrak"_s, 2},  {u"Nakit"_s, 3},   {u"Dekont"_s, 4},   {u"EFT"_s, 4},
        {u"Havale"_s, 4},       {u"Kredi Kartı"_s, 5}, {u"Slip"_s, 6}, {u"Çek"_s, 7},    {u"Senet"_s, 8},
        {u"Fatura"_s, 9},       {u"İrsaliye"_s, 10}, {u"Taksit"_s, 11}, {u"Virman"_s, 12}, {u"Tahakkuk"_s, 13}};
    return code(table, isTuru);
}

std::optional<int> NkUpgradeOlderCodes::BankaIslemTuru(const QString &isTuru)
{
    static const QHash<QString, int> table{{u"Devir"_s, 1},  {u"Nakit"_s, 2}, {u"Slip"_s, 3},
                                           {u"Dekont"_s, 4}, {u"EFT"_s, 4},   {u"Havale"_s, 4},
                                           {u"Çek"_s, 5},    {u"Senet"_s, 6}, {u"Tahakkuk"_s, 7}};
    return code(table, isTuru);
}

std::optional<int> NkUpgradeOlderCodes::HrkTipi(const QString &gelirGider, qint64 durum)
{
    // income ("0") keeps its state; any other side knows two states
    static const QHash<qint64, int> income{{0, 0}, {2, 2}, {3, 3}};
    static const QHash<qint64, int> expense{{2, 1}, {4, 4}};
    // Any side but "0" uses the expense table: state 2 gives 2 for side "0" but 1 for side "1",
    // and state 4 has no code for side "0".
    const QHash<qint64, int> &table = gelirGider == u"0"_s ? income : expense;
    const auto found = table.constFind(durum);
    return found == table.cend() ? std::nullopt : std::optional<int>(found.value());
}

int NkUpgradeOlderCodes::HrkTipi2(const QString &demirbas, const QString &amort)
{
    // The asset mark is tested first, so it wins when both marks are set.
    if (demirbas == u"2"_s)
        return 2;
    return amort == u"1"_s ? 3 : 1;
}

QString NkUpgradeOlderCodes::DisHrKodu(const QString &old)
{
    struct Pattern
    {
        QString contains;
        QString prefix;
        int from; // the first character kept, counted from 1
    };
    static const QList<Pattern> patterns{{u"CRHR"_s, u"CH_"_s, 5}, {u"KSHR"_s, u"KH_"_s, 5}, {u"BNHR"_s, u"BH_"_s, 5},
                                         {u"CS"_s, u"CS_"_s, 3},   {u"FAT"_s, u"FT_"_s, 4}};
    // Stays empty without a match. "CRHR125" loses its first four characters and becomes "CH_125";
    // "CS12" loses two and becomes "CS_12".
    QString link;
    // each match replaces the one before it
    for (const Pattern &pattern : patterns)
        if (old.contains(pattern.contains))
            link = pattern.prefix + old.mid(pattern.from - 1);
    return link;
}

std::optional<int> NkUpgradeOlderCodes::FaturaDurumu(const QVariant &fatDurum)
{
    // a number column: an empty one reads as 0
    const qint64 state = nkOlderInteger(fatDurum);
    // The codes are shifted by one, so 0 to 5 become 1 to 6.
    return state >= 0 && state <= 5 ? std::optional<int>(int(state) + 1) : std::nullopt;
}

std::optional<int> NkUpgradeOlderCodes::IrsaliyeDurumu(const QVariant &gelenGiden)
{
    return gelenGiden.toString() == u"1"_s ? 2 : 1;
}

std::optional<int> NkUpgradeOlderCodes::SiparisTuru(const QVariant &gelenGiden)
{
    return gelenGiden.toString() == u"0"_s ? 2 : 1;
}

std::optional<int> NkUpgradeOlderCodes::TeklifTuru(const QVariant &gelenGiden)
{
    return gelenGiden.toString() == u"1"_s ? 2 : 1;
}

std::optional<int> NkUpgradeOlderCodes::SiparisDurumu(const QVariant &faturalandi)
{
    static const QHash<QString, int> table{{u"1"_s, 2}, {u"2"_s, 5}, {u"3"_s, 3}};
    // Unlisted texts, "0" and empty included, become 1, so this function never returns nullopt.
    return code(table, faturalandi.toString()).value_or(1);
}

std::optional<int> NkUpgradeOlderCodes::TeklifDurumu(const QVariant &faturalandi)
{
    static const QHash<QString, int> table{{u"0"_s, 1}, {u"1"_s, 4}, {u"2"_s, 2}, {u"3"_s, 5}};
    // Unlike the order's state, an unlisted or empty value has no code here.
    return code(table, faturalandi.toString());
}

QString NkUpgradeOlderCodes::UstHesapKodu(const QString &hesapKodu, const QString &anaHesapKodu)
{
    // "120" gives "12" and "12" gives "1"; a longer code such as "120.01" takes the old parent
    // column.
    if (hesapKodu.size() == 2 || hesapKodu.size() == 3)
        return hesapKodu.left(hesapKodu.size() - 1);
    return anaHesapKodu;
}
