#include "dblife/NkUpgradeOlderNotes.h"

#include "dblife/NkUpgradeOlderTransfer.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;
using F = NkOlderForm;

namespace {

const NkOlderTable Aciklama{u"HRK_ACIKLAMA"_s,
                            {{u"BLKODU"_s, u"BLKODU"_s, F::Key},
                             {u"BAG_NO"_s, u"BLMDKODU"_s, F::Text},
                             {u"BLHRKODU"_s, {}, F::LookedUp},
                             {u"ACIKLAMA"_s, u"ACIKLAMA"_s, F::Text}}};

// The old line table of a document kind (the first three characters of
// BLMDKODU); the line's key carries over as the target line's.
struct LineTable
{
    QString kind;
    QString select;
};
const QList<LineTable> LineTables{
    {u"FAT"_s, u"SELECT BLFHKODU FROM FATURAHR WHERE BLFTKODU=? AND BLSRKODU=? ORDER BY BLFHKODU"_s},
    {u"IRS"_s, u"SELECT BLIHKODU FROM IRSALIYEHR WHERE BLIRKODU=? AND BLSRKODU=? ORDER BY BLIHKODU"_s}};

// The first old line of the note's document; NULL for another kind or no line.
QVariant line(NkUpgradeOlderTransfer &transfer, NkUpgradeRowWriter &writer, const QSqlRecord &old)
{
    const QString document = old.value(u"BLMDKODU"_s).toString();
    for (const LineTable &table : LineTables) {
        if (!document.startsWith(table.kind))
            continue;
        bool number = false;
        const qint64 key = document.mid(4).toLongLong(&number);
        if (!number) {
            writer.List(u"BLHRKODU"_s, u"belge anahtarı bir tam sayı değil"_s);
            return {};
        }
        return transfer.SourceValue(table.select, {key, old.value(u"BLHRKODU"_s)});
    }
    return {};
}

} // namespace

void NkUpgradeOlderNotes::HareketAciklamaAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.OneToOne(u"HareketAciklamaAktar"_s, u"Hareket açıklamaları aktarılıyor."_s, u"HRK_ACIKLAMA"_s,
                      u"BLKODU"_s, Aciklama, {{u"HRK_ACIKLAMA"_s, u"HRK_ACIKLAMA_GEN"_s}},
                      [&transfer](NkUpgradeRowWriter &writer, const QSqlRecord &old) {
                          writer.Key(u"BLHRKODU"_s, line(transfer, writer, old));
                      });
}

QList<NkOlderTable> NkUpgradeOlderNotes::Mappings()
{
    return {Aciklama};
}
