/*
 * Moves one kind of commercial document at a time from the older database into the ERP tables,
 * driven by a description of the kind. Headers go first, then rates, lines, VAT rows and finally
 * serial numbers or payments. Each old record passes through write, which puts the described
 * columns, asks lookedUp for the rest and sends the row. The header and line steps also queue
 * updates that mark CARIHR and STOKHR movements with their document. Those updates find a movement
 * by its old key, so the movements must already be in the target when this runs.
 */
#include "dblife/NkUpgradeOlderDocuments.h"

#include "core/NkErrors.h"
#include "dblife/NkUpgradeOlderDocumentTypes.h"
#include "dblife/NkUpgradeOlderLinks.h"
#include "dblife/NkUpgradeOlderStock.h"
#include "dblife/NkUpgradeOlderTransfer.h"

#include <QHash>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

namespace Types = NkUpgradeOlderDocumentTypes;

// Going through an integer gives the key as bare digits whatever type the column was read as, so a
// prefix and key 125 join to a text ending in 125.
QString keyText(const QVariant &key)
{
    return QString::number(nkOlderInteger(key));
}

// The unit rule: a line is in its second unit when it has a factor and a second unit's name.
bool secondUnit(const QSqlRecord &old)
{
    // A null factor reads as 0 and a name of blanks trims to nothing, so both mean no second unit.
    // BIRIMI_2, MIKTARI_2 and BIRIM_CARPANI all ask this one test and so agree: with factor 12 and
    // a name they take BIRIM2, MIKTARI2 and 12, otherwise BIRIMI, MIKTARI and 1.
    return old.value(u"BIRIM_CARPAN"_s).toDouble() > 0 && !old.value(u"BIRIM2"_s).toString().trimmed().isEmpty();
}

// One run of a document routine over its kind's description.
class DocumentRoutine
{
public:
    DocumentRoutine(NkUpgradeOlderTransfer &transfer, const NkOlderDocumentType &type)
        : m_transfer(transfer), m_writer(transfer.Writer()), m_type(type), m_links(m_writer, type.linkGroup)
    {
    }

    void Run()
    {
        // The links come after write because they reuse the codes that lookedUp stored in m_codes
        // for this same header.
        phase(m_type.headers, Types::Headers(m_type), [this](const QSqlRecord &old, const NkOlderTable &table) {
            write(old, table);
            headerLinks(old);
        });
        // Runs the links still pending, as the last headers may not fill a whole linkGroup.
        m_links.Run();
        phase(m_type.rates, Types::Rates(m_type));
        phase(m_type.lines, Types::Lines(m_type), [this](const QSqlRecord &old, const NkOlderTable &table) {
            write(old, table);
            m_transfer.DovizKuruAktar(m_type.rates.target, m_type.master, u"DVZBRM"_s, m_type.oldMaster,
                                      m_type.lines.target, m_type.lines.oldKey, old);
            lineLink(old);
        });
        m_links.Run();
        // Copies from one target table to the other in a single statement, so headers and lines
        // must both be written by now.
        lineVatState();
        m_links.Run();
        phase(m_type.vat, Types::Vat(m_type));
        phase(m_type.closing, Types::Closing(m_type), [this](const QSqlRecord &old, const NkOlderTable &table) {
            // Set before write, which reads m_line when it reaches the serialLine column.
            m_line = oldLine(old);
            write(old, table);
        });
        m_transfer.Finish(m_type.Generators());
    }

private:
    // Every line without a VAT state takes its document's, 0 when that has none.
    void lineVatState()
    {
        const QString sql = u"UPDATE %1 SET KDV_DURUMU=(SELECT COALESCE(KDV_DURUMU,0) FROM %2 WHERE BLKODU=%1.%3) "
                            "WHERE KDV_DURUMU IS NULL"_s;
        m_writer.UpgradeSQLCalistir(sql.arg(m_type.lines.target, m_type.headers.target, m_type.master), {});
    }

    // The old line a serial row belongs to; an empty record for a payment row or a line that is gone.
    QSqlRecord oldLine(const QSqlRecord &old)
    {
        if (m_type.serialLine.isEmpty())
            return {};
        // The line is found by its document and by the number the serial row keeps under the name
        // of the lines' key. That number is compared with the lineSerial column, not with the
        // line's own key.
        const NkOlderDocumentPhase &lines = m_type.lines;
        return m_transfer.SourceRow(lines.oldTable,
                                    u"SELECT * FROM %1 WHERE %2=? AND %3=?"_s.arg(lines.oldTable, m_type.oldMaster,
                                                                                  m_type.lineSerial),
                                    {old.value(m_type.oldMaster), old.value(lines.oldKey).toDouble()});
    }

    using Row = std::function<void(const QSqlRecord &old, const NkOlderTable &table)>;

    void phase(const NkOlderDocumentPhase &phase, const NkOlderTable &table, const Row &row = {})
    {
        m_writer.AlanBoylariniYukle(phase.target);
        // A phase without a row step goes straight to write. The lambda refers to this call's
        // arguments, so it must not be kept beyond the phase.
        const auto each = [&](const QSqlRecord &old) { row ? row(old, table) : write(old, table); };
        if (phase.ordered) {
            m_transfer.TableRows(m_type.routine, phase.caption, phase.oldTable, phase.oldKey, each);
            return;
        }
        // COUNT over a column leaves nulls out, so the count equals the rows read as long as no
        // row has a null key.
        const qint64 count =
            m_transfer.SourceValue(u"SELECT COUNT(%1) FROM %2"_s.arg(phase.oldKey, phase.oldTable)).toLongLong();
        m_transfer.Rows(m_type.routine, phase.caption, count, phase.oldTable, u"SELECT * FROM "_s + phase.oldTable, {},
                        each);
    }

    void write(const QSqlRecord &old, const NkOlderTable &table)
    {
        // The row is named by the old value of the first column, so a table here must not be empty
        // and must list its key first.
        m_writer.Begin(table.target, old.value(table.columns.first().old).toString());
        nkPutOlderColumns(m_writer, old, table.columns);
        // Looked-up columns are filled while the row is still open, between the plain columns and
        // Write.
        for (const NkOlderColumn &column : table.columns)
            if (column.form == NkOlderForm::LookedUp)
                lookedUp(column, old);
        m_writer.Write();
    }

    // The columns the description leaves to the routine.
    void lookedUp(const NkOlderColumn &column, const QSqlRecord &old)
    {
        const QString &name = column.target;
        // The kind's codes are tried before the named rules below, so a column found in both is
        // settled by its code.
        for (const NkOlderDocumentCode &code : m_type.codes) {
            if (code.target != name)
                continue;
            const std::optional<int> value = code.code(old.value(code.old));
            // An old value without a code is remembered as null, and a link copying this state
            // then writes null too.
            m_codes.insert(name, value ? QVariant(*value) : nkOlderNull<int>());
            m_writer.Code(name, value);
            return;
        }
        // Values below 1 are raised to 1, so 0 becomes 1 while 3 stays 3.
        if (name == u"KUL_STOK_FIYATI"_s)
            m_writer.Constant(name, qMax<qint64>(1, nkOlderInteger(old.value(column.old))));
        else if (name == u"MIKTAR1_TOPLAM"_s)
            // the new header keeps the second unit's total first
            m_writer.Number(name, old.value(u"MIKTAR2_TOPLAM"_s).toDouble() > 0 ? old.value(u"MIKTAR2_TOPLAM"_s)
                                                                               : old.value(column.old));
        else if (name == u"BIRIMI_2"_s)
            m_writer.Quoted(name, old.value(secondUnit(old) ? u"BIRIM2"_s : u"BIRIMI"_s));
        else if (name == u"MIKTARI_2"_s)
            m_writer.Number(name, old.value(secondUnit(old) ? u"MIKTARI2"_s : u"MIKTARI"_s));
        else if (name == u"BIRIM_CARPANI"_s)
            m_writer.Number(name, secondUnit(old) ? old.value(u"BIRIM_CARPAN"_s) : QVariant(1.0));
        else if (name == u"KPB_IND_FIYAT"_s)
            m_writer.Number(name, indirimliFiyat(old));
        else if (name == u"DEPO_ADI"_s)
            m_writer.UpperText(name, old.value(column.old), 150);
        else if (name == u"BLSTKODU"_s)
            NkUpgradeOlderStock::StokKarti(m_transfer, old.value(column.old));
        else if (name == m_type.serialLine)
            m_writer.Number(name, m_line.isEmpty() ? QVariant(0.0) : m_line.value(m_type.lines.oldKey));
        else
            throw NkError(u"%1: %2 sütununun kuralı yok"_s.arg(m_type.routine, name));
    }

    // The unit price after discount, taken back from the subtotal: KPB_ARATUTAR 90 over MIKTARI 10
    // gives 9. When either is null, zero or negative KPB_FIYAT is used instead, which also keeps
    // the division from a zero quantity.
    static QVariant indirimliFiyat(const QSqlRecord &old)
    {
        const double amount = old.value(u"KPB_ARATUTAR"_s).toDouble();
        const double quantity = old.value(u"MIKTARI"_s).toDouble();
        return amount > 0 && quantity > 0 ? QVariant(amount / quantity) : old.value(u"KPB_FIYAT"_s);
    }

    void headerLinks(const QSqlRecord &old)
    {
        const QString document = keyText(old.value(m_type.headers.oldKey));
        for (const NkOlderDocumentLink &link : m_type.links) {
            const qint64 movement = nkOlderInteger(old.value(link.old));
            // A key of zero or less, or a null one read as zero, is taken as no movement.
            if (movement <= 0 || (link.payment && !closingPayment(old)))
                continue;
            if (link.state.isEmpty())
                m_links.Add(u"UPDATE CARIHR SET ENTEGRASYON=? WHERE BLKODU=?"_s, {link.prefix + document, movement});
            else
                m_links.Add(u"UPDATE CARIHR SET ENTEGRASYON=?, %1=? WHERE BLKODU=?"_s.arg(link.state),
                            {link.prefix + document, m_codes.value(link.state), movement});
        }
        m_links.Due();
    }

    // An invoice closed by a payment other than a cheque or a bill.
    static bool closingPayment(const QSqlRecord &old)
    {
        // Only the two exact names are left out, so a closed invoice with an empty kind still
        // counts as paid.
        const QString kind = old.value(u"KAP_FATTUR"_s).toString();
        return old.value(u"KAP_FATURA"_s).toString() == u"1"_s && kind != u"Çek"_s && kind != u"Senet"_s;
    }

    // Marks the stock movement a line points to with the key of the document, not of the line, so
    // the lines of document 40 all carry the prefix followed by 40.
    void lineLink(const QSqlRecord &old)
    {
        if (m_type.lineLinkPrefix.isEmpty())
            return;
        const qint64 movement = nkOlderInteger(old.value(u"BLSHKODU"_s));
        if (movement > 0)
            m_links.Add(u"UPDATE STOKHR SET ENTEGRASYON=? WHERE BLKODU=?"_s,
                        {m_type.lineLinkPrefix + keyText(old.value(m_type.oldMaster)), movement});
        m_links.Due();
    }

    NkUpgradeOlderTransfer &m_transfer;
    NkUpgradeRowWriter &m_writer;
    const NkOlderDocumentType &m_type;
    // Built from m_writer, so it must stay declared below it.
    NkUpgradeOlderLinks m_links;
    QHash<QString, QVariant> m_codes; // the header's codes, for its links
    QSqlRecord m_line;                // the old line of the serial row in hand
};

} // namespace

void NkUpgradeOlderDocuments::Aktar(NkUpgradeOlderTransfer &transfer, const NkOlderDocumentType &type)
{
    // A fresh object for each run keeps the codes and the line in hand from reaching the next
    // kind.
    DocumentRoutine(transfer, type).Run();
}

void NkUpgradeOlderDocuments::FaturaAktar(NkUpgradeOlderTransfer &transfer)
{
    Aktar(transfer, Types::Fatura());
}

void NkUpgradeOlderDocuments::IrsaliyeAktar(NkUpgradeOlderTransfer &transfer)
{
    Aktar(transfer, Types::Irsaliye());
}

void NkUpgradeOlderDocuments::SiparisAktar(NkUpgradeOlderTransfer &transfer)
{
    Aktar(transfer, Types::Siparis());
}

void NkUpgradeOlderDocuments::TeklifAktar(NkUpgradeOlderTransfer &transfer)
{
    Aktar(transfer, Types::Teklif());
}

QList<NkOlderTable> NkUpgradeOlderDocuments::Mappings()
{
    QList<NkOlderTable> tables;
    // Five tables for each kind, in the order Run writes them.
    for (const NkOlderDocumentType *type : Types::All())
        tables << Types::Headers(*type) << Types::Rates(*type) << Types::Lines(*type) << Types::Vat(*type)
               << Types::Closing(*type);
    return tables;
}
