/*
 * Transfers the old cheques and promissory notes into CEK_SENET and rebuilds the steps of each
 * one's life as rows of CEK_SENET_DT. CekSenetAktar turns the old kind and status names into
 * codes, looks up bank and accounts, and writes the document row. Only then does it write the
 * movements, through ownHistory or, for collateral, collateralHistory. Document bundles the old
 * row with the queries and the writing of movements. The order of the movements matters, because a
 * following one reads its starting status from the last one written.
 */
#include "dblife/NkUpgradeOlderCheques.h"

#include "dblife/NkUpgradeOlderBank.h"
#include "dblife/NkUpgradeOlderTransfer.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;
using F = NkOlderForm;

namespace {

// The old kind names by kind code 1-4: the document's own, and as collateral.
const QList<QPair<QString, QString>> Kinds{{u"Müşteri Çeki"_s, u"Alınan Teminat Çeki"_s},
                                           {u"Müşteri Senedi"_s, u"Alınan Teminat Snd."_s},
                                           {u"Kendi Çekim"_s, u"Verilen Teminat Çeki"_s},
                                           {u"Kendi Senedim"_s, u"Verilen Teminat Snd."_s}};

// The tens digit of a code is the kind code from Kinds and the units digit the state within it: 23
// is a customer's note, kind 2, in state 3.
struct Status
{
    bool collateral;
    QString kind;
    QString status;
    int code;
};
// A code has its meaning only together with the collateral flag: 13 is collected for a customer's
// cheque but returned for a collateral one, and 32 is handled by the bank for an own cheque but
// taken back for collateral.
const QList<Status> Statuses{
    {false, u"Müşteri Çeki"_s, u"Portföy"_s, 11},         {false, u"Müşteri Çeki"_s, u"Bankada"_s, 12},
    {false, u"Müşteri Çeki"_s, u"Tahsil Edildi"_s, 13},   {false, u"Müşteri Çeki"_s, u"Ciro Edildi"_s, 14},
    {false, u"Müşteri Çeki"_s, u"İade Edildi"_s, 15},     {false, u"Müşteri Senedi"_s, u"Portföy"_s, 21},
    {false, u"Müşteri Senedi"_s, u"Bankada"_s, 22},       {false, u"Müşteri Senedi"_s, u"Tahsil Edildi"_s, 23},
    {false, u"Müşteri Senedi"_s, u"Ciro Edildi"_s, 24},   {false, u"Müşteri Senedi"_s, u"İade Edildi"_s, 25},
    {false, u"Kendi Çekim"_s, u"Ödenmedi"_s, 31},         {false, u"Kendi Çekim"_s, u"Banka İşlemli"_s, 32},
    {false, u"Kendi Çekim"_s, u"Ödendi"_s, 33},           {false, u"Kendi Çekim"_s, u"Geri Alındı"_s, 34},
    {false, u"Kendi Senedim"_s, u"Ödenmedi"_s, 41},       {false, u"Kendi Senedim"_s, u"Ödendi"_s, 43},
    {false, u"Kendi Senedim"_s, u"Geri Alındı"_s, 44},    {true, u"Alınan Teminat Çeki"_s, u"Portföy"_s, 11},
    {true, u"Alınan Teminat Çeki"_s, u"İade Edildi"_s, 13}, {true, u"Alınan Teminat Snd."_s, u"Portföy"_s, 21},
    {true, u"Alınan Teminat Snd."_s, u"İade Edildi"_s, 23}, {true, u"Verilen Teminat Çeki"_s, u"Teminatta"_s, 31},
    {true, u"Verilen Teminat Çeki"_s, u"Geri Alındı"_s, 32}, {true, u"Verilen Teminat Snd."_s, u"Teminatta"_s, 41},
    {true, u"Verilen Teminat Snd."_s, u"Geri Alındı"_s, 42}};

// Columns marked LookedUp have no old counterpart in the mapping; CekSenetAktar fills these seven
// itself after the mapped ones. Joined merges two old columns into one, which shifts the
// numbering: CIRO1 and CIRO2 go into CIRO1, CIRO3 and CIRO4 into CIRO2.
const NkOlderTable Belge{u"CEK_SENET"_s,
                         {{u"BLKODU"_s, u"BLCSKODU"_s, F::Key},
                          {u"EVRAK_TURU"_s, {}, F::LookedUp},
                          {u"EVRAK_DURUMU"_s, {}, F::LookedUp},
                          {u"BANKA_DURUMU"_s, {}, F::LookedUp},
                          {u"TARIHI"_s, u"TARIHI"_s, F::Date},
                          {u"VADESI"_s, u"ODEME_GUNU"_s, F::Date},
                          {u"ODEME_TARIHI"_s, u"ODEME_TARIHI"_s, F::Date},
                          {u"BANKA_ADI"_s, {}, F::LookedUp},
                          {u"KASA_ADI"_s, u"KASA_ADI"_s, F::Text},
                          {u"EVRAK_NO"_s, u"EVRAK_NO"_s, F::Text},
                          {u"KESIDE_YERI"_s, u"KESIDE_YERI"_s, F::Text},
                          {u"EVRAK_BANKA"_s, u"EVRAK_BANKA"_s, F::Text},
                          {u"BANKA_SUBESI"_s, u"BANKA_SUBE"_s, F::Text},
                          {u"BANKA_HESAPNO"_s, u"BANKA_HESNO"_s, F::Text},
                          {u"KPBDVZ"_s, u"KPBDVZ"_s, F::Text},
                          {u"KPB_TUTARI"_s, u"KPB_TUTAR"_s, F::Number},
                          {u"DOVIZ_TUTARI"_s, u"DVZ_TUTAR"_s, F::NumberOrNull},
                          {u"DOVIZ_BIRIMI"_s, u"DVZBRM"_s, F::Text},
                          {u"DOVIZ_ALIS"_s, u"DVZ_ALIS"_s, F::NumberOrNull},
                          {u"DOVIZ_SATIS"_s, u"DVZ_SATIS"_s, F::NumberOrNull},
                          {u"ODKS_ADI"_s, u"OK_ADI"_s, F::Text},
                          {u"ODKS_SOYADI"_s, u"OK_SOYADI"_s, F::Text},
                          {u"ODKS_UNVANI"_s, u"OK_UNVANI"_s, F::Text},
                          {u"ODKS_TEL"_s, u"OK_TEL"_s, F::Text},
                          {u"ODKS_ADRESI"_s, u"OK_ADRES1"_s, F::Joined, {}, u"OK_ADRES2"_s},
                          {u"KEFIL_ADI"_s, u"KEF_ADI"_s, F::Text},
                          {u"KEFIL_SOYADI"_s, u"KEF_SOYADI"_s, F::Text},
                          {u"KEFIL_VERGI_NO"_s, u"KEF_VR_NO"_s, F::Text},
                          {u"KEFIL_VERGI_DR"_s, u"KEF_VR_DR"_s, F::Text},
                          {u"KEFIL_ADRESI"_s, u"KEF_ADRES1"_s, F::Joined, {}, u"KEF_ADRES2"_s},
                          {u"KEFIL_TELEFON"_s, u"KEF_TEL"_s, F::Text},
                          {u"CIRO1"_s, u"CIRO1"_s, F::Joined, {}, u"CIRO2"_s},
                          {u"CIRO2"_s, u"CIRO3"_s, F::Joined, {}, u"CIRO4"_s},
                          {u"NOT1"_s, u"NOT1"_s, F::Joined, {}, u"NOT2"_s},
                          {u"NOT2"_s, u"NOT3"_s, F::Joined, {}, u"NOT4"_s},
                          {u"TEMINAT_MI"_s, u"TEMINAT_MI"_s, F::Text},
                          {u"KAYDEDEN"_s, u"KAYDEDEN"_s, F::Text},
                          {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Text},
                          {u"BLBNHSKODU"_s, {}, F::LookedUp},
                          {u"SILINDI"_s, {}, F::Constant, 0},
                          {u"BLCRKODU"_s, {}, F::LookedUp},
                          {u"CIROBLCRKODU"_s, {}, F::LookedUp},
                          {u"PROTESTO_OLDU"_s, {}, F::Constant, 0},
                          {u"GM_ENTEGRASYON"_s, {}, F::Constant, 1},
                          {u"TEMINAT_SENET_DEVIR"_s, u"DEVIR_ODENEN"_s, F::NumberOrNull}}};

// These are the columns that Document writes in start, Write and Collateral, so the list has to
// change with them. It is used only for Mappings; the movements are not written from it.
NkOlderTable movementTable()
{
    NkOlderTable table{u"CEK_SENET_DT"_s, {}};
    for (const QString &column :
         {u"BLKODU"_s, u"BLCSKODU"_s, u"TARIHI"_s, u"ISLEM_TIPI"_s, u"ISLEM_KODU"_s, u"EVRAK_NO"_s, u"BAG_NO"_s,
          u"TICARI_UNVANI"_s, u"CS_DURUMU_YENI"_s, u"BANKA_DURUMU_YENI"_s, u"CS_DURUMU"_s, u"BANKA_DURUMU"_s,
          u"BANKA_ADI"_s, u"BLBNHSKODU"_s})
        table.columns << NkOlderColumn{column, {}, F::LookedUp};
    return table;
}

// One step of a document's life: what it did, and the status it entered.
struct Movement
{
    QString kind;
    QVariant date;
    // Who or what the step dealt with: an account code, a cash desk's name or the bank text,
    // depending on the helper that built the movement.
    QVariant code;
    QVariant documentNo;
    // Points back to the old row: CH for a current-account row, KH for cash and BH for a bank
    // movement, each followed by that row's key.
    QString link;
    QVariant title;
    // Write stores it as the new status CS_DURUMU_YENI, while Collateral stores it in CS_DURUMU.
    int status = 0;
    // 0 is without a bank, 1 with the bank, and 2 collected by it; 2 also makes Write update the
    // document row.
    int bankState = 0;
};

// The document in hand and what its movements read.
class Document
{
public:
    // Keeps a copy of the old row but only a reference to the transfer, which must therefore
    // outlive the document.
    Document(NkUpgradeOlderTransfer &transfer, const QSqlRecord &old) : m_transfer(transfer), m_old(old) {}

    QVariant Key() const { return m_old.value(u"BLCSKODU"_s); }
    QVariant Old(const QString &column) const { return m_old.value(column); }

    // The first old row of the query, an empty record when there is none.
    QSqlRecord First(const QString &table, const QString &sql, const QVariantList &values) const
    {
        return m_transfer.SourceRow(table, sql, values);
    }
    // The first old current-account movement of the document, received (0) or endorsed (1).
    QSqlRecord Account(int endorsed, const QVariant &account = {}) const
    {
        // A row whose CS_CIROLANDI is NULL counts as received. The lowest BLCHKODU decides which
        // of several rows is the first.
        QString sql = u"SELECT * FROM CARIHR WHERE CEK_BAGNO=? AND COALESCE(CS_CIROLANDI,0)=?"_s;
        QVariantList values{Key(), endorsed};
        // Only an invalid QVariant leaves the account out. A valid 0, which CekSenetAktar passes
        // when it found no account, still narrows the search to BLCRKODU 0.
        if (account.isValid()) {
            sql += u" AND BLCRKODU=?"_s;
            values << account;
        }
        return First(u"CARIHR"_s, sql + u" ORDER BY BLCHKODU"_s, values);
    }
    QSqlRecord OldAccount(const QString &column, const QVariant &value) const
    {
        // The column name becomes part of the statement, so it must be a fixed name as in the
        // calls below; only the value is bound.
        return First(u"CARI"_s, u"SELECT * FROM CARI WHERE %1=?"_s.arg(column), {value});
    }

    // CekSenetIlkHareket (following = false) and CekSenetHareketEkle.
    void Write(const Movement &movement, bool following, const NkOlderBank &bank)
    {
        // The first movement has no earlier status to leave, so it sets neither CS_DURUMU and
        // BANKA_DURUMU nor the bank columns.
        NkUpgradeRowWriter &writer = start(movement);
        if (following)
            writer.Cut(u"ISLEM_KODU"_s, movement.code, 50);
        else
            writer.Quoted(u"ISLEM_KODU"_s, movement.code);
        writer.Quoted(u"EVRAK_NO"_s, movement.documentNo);
        writer.Quoted(u"BAG_NO"_s, movement.link);
        writer.Constant(u"CS_DURUMU_YENI"_s, movement.status);
        writer.Constant(u"BANKA_DURUMU_YENI"_s, movement.bankState);
        // The query must run before this movement is written, or it would find the movement
        // itself. A cheque endorsed after receipt leaves 11 and enters 14; if it comes back, the
        // next movement leaves 14 and enters 11. The descending order relies on the drawn keys
        // rising.
        if (following) {
            // it leaves the status the document's latest movement entered
            const QSqlRecord latest = m_transfer.TargetRow(
                u"SELECT CS_DURUMU_YENI, BANKA_DURUMU_YENI FROM CEK_SENET_DT WHERE BLCSKODU=? ORDER BY BLKODU DESC"_s,
                {nkOlderInteger(Key())});
            writer.Constant(u"CS_DURUMU"_s, latest.value(0).toInt());
            writer.Constant(u"BANKA_DURUMU"_s, latest.value(1).toInt());
            bank.Put(writer);
        }
        writer.Write();
        // The document row was written earlier with a bank state of 0 or 1, so a collection by the
        // bank has to be carried into it afterwards.
        if (following && movement.bankState == 2)
            writer.UpgradeSQLCalistir(u"UPDATE CEK_SENET SET BANKA_DURUMU=2 WHERE BLKODU=?"_s, {nkOlderInteger(Key())});
    }
    // CekSenetTeminatHareketi.
    void Collateral(const Movement &movement)
    {
        // A collateral movement records no document number, link, bank or new status, only the
        // columns from start and the two set here.
        NkUpgradeRowWriter &writer = start(movement);
        writer.Quoted(u"ISLEM_KODU"_s, movement.code);
        writer.Constant(u"CS_DURUMU"_s, movement.status);
        writer.Write();
    }

private:
    NkUpgradeRowWriter &start(const Movement &movement)
    {
        // Opens the row and fills what both sorts of movement share. The row is not written yet:
        // the caller adds its own columns and calls Write. Documents keep their old key, but a
        // movement has no single old row behind it and draws a new one.
        NkUpgradeRowWriter &writer = m_transfer.Writer();
        writer.Begin(u"CEK_SENET_DT"_s, Key().toString());
        writer.Constant(u"BLKODU"_s, m_transfer.DrawKey(u"CEK_SENET_DT_GEN"_s));
        writer.Key(u"BLCSKODU"_s, Key());
        writer.Date(u"TARIHI"_s, movement.date);
        writer.Quoted(u"ISLEM_TIPI"_s, movement.kind);
        writer.Quoted(u"TICARI_UNVANI"_s, movement.title);
        return writer;
    }

    NkUpgradeOlderTransfer &m_transfer;
    QSqlRecord m_old;
};

// "CH12": the prefix and the old row's key; empty without the row.
QString link(const QString &prefix, const QSqlRecord &row, const QString &key)
{
    return row.isEmpty() ? QString() : prefix + row.value(key).toString();
}

// A movement taken from an old current-account row.
Movement fromAccount(const QString &kind, const QSqlRecord &row, int status)
{
    // With an empty row the values are unset and the link is empty, but the movement is still
    // built. That is how a return without its old account row still leaves a step in the history.
    return {kind,
            row.value(u"TARIHI"_s),
            row.value(u"CARIKODU"_s),
            row.value(u"EVRAKNO"_s),
            link(u"CH"_s, row, u"BLCHKODU"_s),
            row.value(u"UNVANI"_s),
            status,
            0};
}

Movement fromCash(const QString &kind, const QSqlRecord &cash, const QString &title, int status)
{
    // The cash desk's name takes the place of the account code, and the caller provides the title
    // because it is not read from the cash row.
    return {kind,
            cash.value(u"TARIHI"_s),
            cash.value(u"KASA_ADI"_s),
            cash.value(u"EVRAK_NO"_s),
            link(u"KH"_s, cash, u"BLKHKODU"_s),
            title,
            status,
            0};
}

// A movement taken from an old bank movement, dated when the bank paid or collected.
Movement fromBank(const QString &kind, const QSqlRecord &moved, const QVariant &bankText, const QString &title,
                  int status, int bankState)
{
    return {kind,
            moved.value(u"CS_ODEMETARIHI"_s),
            bankText,
            moved.value(u"EVRAK_NO"_s),
            link(u"BH"_s, moved, u"BLBHKODU"_s),
            title,
            status,
            bankState};
}

void firstMovement(Document &document, const QSqlRecord &received, int kind, const NkOlderBank &bank)
{
    // Indexed by kind - 1, so both customer kinds share the wording and the own cheque and own
    // note have their own.
    static const QStringList kinds{u"Müşteriden -> Portföye"_s, u"Müşteriden -> Portföye"_s,
                                   u"Çek Kesildi > Satıcıya"_s, u"Senet Verildi > Satıcıya"_s};
    // Every document starts in state 1 of its kind: kind 1 gives 11, kind 4 gives 41. Only an own
    // cheque, kind 3, starts with bank state 1.
    Movement movement = fromAccount(kinds.value(kind - 1), received, kind * 10 + 1);
    movement.bankState = kind == 3 ? 1 : 0;
    if (received.isEmpty()) {
        // the old document names the account it came from or went to
        movement.date = document.Old(u"TARIHI"_s);
        // Key 0 marks that no current-account row stands behind this movement.
        movement.link = u"CH0"_s;
        QSqlRecord account;
        // The GL columns come before the GD columns, and the first side with a document number
        // decides. The search ends there even if its account is not found; then, as when both
        // numbers are empty, code and title stay unset.
        for (const QString &side : {u"GL"_s, u"GD"_s}) {
            const QString number = document.Old(side + u"_EVRAKNO"_s).toString();
            if (number.isEmpty())
                continue;
            movement.documentNo = number;
            account = document.OldAccount(u"CARIKODU"_s, document.Old(side + u"_CRKODU"_s).toString());
            break;
        }
        movement.code = account.value(u"CARIKODU"_s);
        movement.title = account.value(u"UNVANI"_s);
    }
    document.Write(movement, false, bank);
}

void ownHistory(Document &document, const QSqlRecord &received, const QVariant &account, int kind, int status,
                const NkOlderBank &bank, int bankState)
{
    // Written first, since each later Write reads the status it leaves from the movement before
    // it.
    firstMovement(document, received, kind, bank);
    // Status 23 gives group 2, from which the codes 24 for endorsed and 21 for back in the
    // portfolio are formed.
    const int group = status / 10;
    const QSqlRecord endorsed = document.Account(1);
    if (!endorsed.isEmpty()) {
        document.Write(fromAccount(u"Portföyden -> Ciro Edildi"_s, endorsed, group * 10 + 4), true, bank);
        // A received row from the very account the document was endorsed to means that it came
        // back.
        const QSqlRecord back = document.Account(0, endorsed.value(u"BLCRKODU"_s));
        if (!back.isEmpty())
            document.Write(fromAccount(u"Ciro Edildi -> Portföye"_s, back, group * 10 + 1), true, bank);
    }
    const auto bankRow = [&] {
        return document.First(u"BANKAHR"_s, u"SELECT * FROM BANKAHR WHERE BLCSKODU=? ORDER BY BLBHKODU"_s,
                              {document.Key()});
    };
    const auto cashRow = [&] {
        return document.First(u"KASAHR"_s, u"SELECT * FROM KASAHR WHERE BLCSKODU=? ORDER BY BLKHKODU"_s,
                              {document.Key()});
    };
    // A document given back appears as an endorsed row to the account it was received from, hence
    // the narrowing to that account.
    const auto returned = [&] { return document.Account(1, account); };
    switch (status) {
    case 12:
    case 22: {
        // One bank row can yield two movements: the hand-over, dated TARIHI, and, if the row says
        // it was collected, the collection, dated CS_ODEMETARIHI. The second keeps status 12 or 22
        // and only raises the bank state to 2.
        const QSqlRecord moved = bankRow();
        document.Write({u"Portföyden -> Takasa"_s, moved.value(u"TARIHI"_s), bank.text, QString(), QString(),
                        u"Evrak bankaya takasa konuldu"_s, status, bankState},
                       true, bank);
        if (moved.value(u"CS_DURUMU"_s).toString() == u"Tahsil Edildi"_s)
            document.Write(fromBank(u"Takastan -> Tahsil Edildi"_s, moved, bank.text,
                                    u"Takastaki evrak tahsil edildi."_s, status, 2),
                           true, bank);
        break;
    }
    case 13:
    case 23:
        // The cash row supplies date, desk and number. If there is none, the movement is still
        // written with these unset.
        document.Write(fromCash(u"Portföyden -> Kasaya"_s, cashRow(), u"Çek/Senet Tahsilatı"_s, status), true, bank);
        break;
    case 15:
    case 25:
        document.Write(fromAccount(u"Portföyden -> İade Edildi"_s, returned(), status), true, bank);
        break;
    case 32:
        document.Write(fromBank(u"Ödenmedi -> Bankadan Ödendi"_s, bankRow(), bank.text,
                                u"Kendi çekim bankadan ödendi"_s, status, 1),
                       true, bank);
        break;
    case 33:
    case 43:
        document.Write(fromCash(u"Ödenmedi -> Kasadan Ödendi"_s, cashRow(), u"Çek/Senet Tediyesi"_s, status), true,
                       bank);
        break;
    case 34:
    case 44:
        document.Write(fromAccount(u"Ödenmedi -> İade Alındı"_s, returned(), group * 10 + 1), true, bank);
        break;
    // Endorsed documents, 14 and 24, also arrive here, as their movement was written before the
    // switch.
    default:
        break; // still where it was received or issued
    }
}

void collateralHistory(NkUpgradeOlderTransfer &transfer, Document &document, int kind, int status)
{
    // Searches the target's CARI by the old key, so the accounts must have been transferred with
    // their keys before this runs. Without a match, code and title stay unset.
    const QSqlRecord account = transfer.TargetRow(u"SELECT CARIKODU, TICARI_UNVANI FROM CARI WHERE BLKODU=?"_s,
                                                  {nkOlderInteger(document.Old(u"BLCRKODU"_s))});
    const bool received = kind <= 2;
    const auto movement = [&](const QString &what, const QVariant &date) {
        document.Collateral({what, date, account.value(u"CARIKODU"_s), {}, {}, account.value(u"TICARI_UNVANI"_s),
                             kind * 10 + 1, 0});
    };
    // Each collateral document gets this movement. One that was returned or taken back gets a
    // second, without a date.
    movement(received ? u"Müşteriden -> Teminata"_s : u"Evrak Verildi -> Teminata"_s, document.Old(u"TARIHI"_s));
    if (received && (status == 13 || status == 23))
        movement(u"Teminattan -> İade Edildi"_s, QVariant());
    if (!received && (status == 32 || status == 42))
        movement(u"Teminattan -> İade Alındı"_s, QVariant());
}

} // namespace

std::optional<int> NkUpgradeOlderCheques::CekSenetKodlari(const QString &kind, bool collateral)
{
    // The name must match exactly, and the flag chooses which name of the pair is compared. "Kendi
    // Çekim" stands at index 2 and gives 3 without collateral but nothing with it.
    for (qsizetype index = 0; index < Kinds.size(); ++index)
        if ((collateral ? Kinds[index].second : Kinds[index].first) == kind)
            return int(index + 1);
    return std::nullopt;
}

std::optional<int> NkUpgradeOlderCheques::CekSenetDurumKodu(const QString &kind, const QString &status,
                                                             bool collateral, bool bankPaid)
{
    // Kind, status and flag must all match one entry. bankPaid matters for a single code: "Kendi
    // Çekim" with "Banka İşlemli" gives 32 when it is true and 31, unpaid, otherwise. Collateral
    // is exempt because its 32 means taken back.
    for (const Status &row : Statuses) {
        if (row.collateral != collateral || row.kind != kind || row.status != status)
            continue;
        // an own cheque is taken as paid by the bank only when its bank movement says so
        if (!collateral && row.code == 32 && !bankPaid)
            return 31;
        return row.code;
    }
    return std::nullopt;
}

void NkUpgradeOlderCheques::CekSenetAktar(NkUpgradeOlderTransfer &transfer)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    transfer.TableRows(
        u"CekSenetAktar"_s, u"Çek/Senetler aktarılıyor."_s, u"CEKSENET"_s, u"BLCSKODU"_s, [&](const QSqlRecord &old) {
            Document document(transfer, old);
            const bool collateral = old.value(u"TEMINAT_MI"_s).toString() == u"1"_s;
            const QString kindName = old.value(u"EVRAK_TURU"_s).toString();
            const QString statusName = old.value(u"EVRAK_DURUMU"_s).toString();
            // Needed before the status code, since it decides bankPaid. Without a bank movement
            // the comparison below is with an empty text, and the cheque counts as unpaid.
            const QSqlRecord firstBank = document.First(
                u"BANKAHR"_s, u"SELECT * FROM BANKAHR WHERE BLCSKODU=? ORDER BY BLBHKODU"_s, {document.Key()});
            const std::optional<int> kind = CekSenetKodlari(kindName, collateral);
            const std::optional<int> status = CekSenetDurumKodu(
                kindName, statusName, collateral, firstBank.value(u"CS_DURUMU"_s).toString() == u"Ödendi"_s);
            // The row is opened before the codes are checked, so that a rejected document is
            // listed under its own key. It is then left unwritten, without movements, and counted
            // through Skip.
            writer.Begin(Belge.target, document.Key().toString());
            if (!kind || !status) {
                writer.List(u"EVRAK_DURUMU"_s,
                            u"türü ve durumu bir kod vermiyor (%1 / %2)"_s.arg(kindName, statusName));
                transfer.Skip(u"türü ve durumu kod vermeyen çek/senet"_s);
                return;
            }
            // CekSenetBankaBilgisi
            const bool inBank = !collateral && (*kind == 3 || statusName == u"Bankada"_s);
            const NkOlderBank bank =
                inBank ? NkOlderBank::Named(transfer, old.value(u"BANKA_ADI"_s).toString()) : NkOlderBank{};
            // Two fallbacks follow for a missing current-account row: the document's own BLCRKODU
            // for the giver, and GD_CRKODU for the receiver. CARI rows have BLCRKODU too, so both
            // results are read alike below. received itself stays empty, by which firstMovement
            // recognises the case.
            const QSqlRecord received = document.Account(0);
            const QSqlRecord receivedFrom =
                received.isEmpty() ? document.OldAccount(u"BLCRKODU"_s, old.value(u"BLCRKODU"_s)) : received;
            const QSqlRecord endorsed = document.Account(1);
            const QSqlRecord endorsedTo =
                endorsed.isEmpty() ? document.OldAccount(u"CARIKODU"_s, old.value(u"GD_CRKODU"_s).toString())
                                   : endorsed;
            // The mapped columns go first; the lines up to Write then supply those that Belge
            // marks as LookedUp.
            nkPutOlderColumns(writer, old, Belge.columns);
            writer.Constant(u"EVRAK_TURU"_s, *kind);
            writer.Constant(u"EVRAK_DURUMU"_s, *status);
            writer.Constant(u"BANKA_DURUMU"_s, inBank ? 1 : 0);
            bank.Put(writer);
            // 0 stands for an account found in neither place, and ownHistory gets the same value
            // for its search for a return.
            const QVariant account = receivedFrom.isEmpty() ? QVariant(0) : receivedFrom.value(u"BLCRKODU"_s);
            writer.Number(u"BLCRKODU"_s, account);
            writer.NumberOrNull(u"CIROBLCRKODU"_s, endorsedTo.value(u"BLCRKODU"_s));
            // Has to precede the history, because a collection by the bank updates this row.
            writer.Write();
            if (collateral)
                collateralHistory(transfer, document, *kind, *status);
            else
                ownHistory(document, received, account, *kind, *status, bank, inBank ? 1 : 0);
        });
    // Only the document table is named: its keys were copied, while those of the movements were
    // drawn from CEK_SENET_DT_GEN.
    transfer.Finish({{u"CEK_SENET"_s, u"CEK_SENET_GEN"_s}});
}

QList<NkOlderTable> NkUpgradeOlderCheques::Mappings()
{
    return {Belge, movementTable()};
}
