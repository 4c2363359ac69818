/*
 * Holds the two data routines that update items call by number, and the list that gives them their
 * numbers. The first reads the old warning settings from the AYAR row, turns each one switched on
 * into an insert statement through ReminderBuilder, adds two reminders based on user rights, and
 * runs all the statements as one script. The second rewrites the stored mail templates whose
 * markers change. Both write to the ERP database; the company database is only read, for the users
 * and their rights.
 */
#include "dblife/ErpRoutines.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/PelmarGenel.h"
#include "dblife/UpdateRoutines.h"

using namespace Qt::StringLiterals;

namespace {

// Turns a module name into its number by searching the names TERPNotify gives. The tables below
// are written with names, so a misspelt one raises an error here instead of producing a reminder
// for the wrong module.
int reminderModule(const QString &name)
{
    for (int modul = 0; modul < TERPNotify::ModulSayisi; ++modul) {
        if (TERPNotify::ModulAdi(modul) == name)
            return modul;
    }
    throw NkError(u"Bilinmeyen hatırlatma modülü: %1"_s.arg(name));
}

// Where a reminder's value comes from: nothing (the number), an AYAR column,
// or a part of AYAR.GENEL_BLOB.
struct Source
{
    // Fixed uses the number and leaves the name empty; Column and Part use the name and leave the
    // number at 0.
    enum Kind { Fixed, Column, Part } kind;
    QString name;
    int fixed = 0;
};

Source fixed(int value) { return {Source::Fixed, {}, value}; }
Source column(const QString &name) { return {Source::Column, name}; }
Source part(const QString &name) { return {Source::Part, name}; }

// One old warning and the reminder it becomes. leadTime and extra must be Fixed or Column, and
// users must be Column or Part, because value() and text() handle just those kinds.
struct AyarReminder
{
    QString condition; // an AYAR column that is 1 when the old warning was on
    QString modul;
    Source leadTime;
    Source extra;
    Source users;
};

// The order of the rows is the order of the insert statements. The first row, for example, reads:
// when CARIBKY_OTO_KONTROL is 1, add a CARI_BAKIYE reminder with lead time 0, the extra value from
// CARIBKY_OTO_KNT_MINLIMIT and the users from the blob part CARI_BKY_UYARI.
const AyarReminder ayarReminders[] = {
    {u"CARIBKY_OTO_KONTROL"_s, u"CARI_BAKIYE"_s, fixed(0), column(u"CARIBKY_OTO_KNT_MINLIMIT"_s), part(u"CARI_BKY_UYARI"_s)},
    {u"STOK_ALIS_FIYATI_KONTROL"_s, u"STOK_FIYAT_HESAPLA"_s, fixed(0), fixed(0), column(u"STOK_ALISF_FYKNT_PERS"_s)},
    {u"MRP_MKNBKM_OTO_KONTROL"_s, u"MRP_MAKINE_BAKIM"_s, column(u"MRP_MKNBKM_KONTROL_ONCESI"_s), fixed(0),
     column(u"MRP_MKNBKM_PERSONELLER"_s)},
    {u"MRP_FASONGCK_OTO_KONTROL"_s, u"MRP_FASON"_s, fixed(0), fixed(0), column(u"MRP_FASONGCK_OTO_KNT_PERSONEL"_s)},
    {u"CEK_SENET_VADE_UYARI"_s, u"CEKSENET_VADE"_s, column(u"CEK_SENET_UYARI_GUN"_s), fixed(0), part(u"CS_VADE_UYARI"_s)},
    {u"IRS_UYARI_FATURALANDIRMA"_s, u"IRSALIYE_FAT"_s, column(u"IRS_UYARI_FAT_GUNONCE"_s),
     column(u"IRS_UYARI_FAT_GUNLIMIT"_s), part(u"GDI_FAT_UYARI"_s)},
    {u"VSP_SIPTESLIM_OTO_KONTROL"_s, u"VERILENSIP_TESLIM"_s, column(u"VSP_SIPTESLIM_OTO_KNT_GUN"_s), fixed(0),
     part(u"VSP_TES_UYARI"_s)},
    {u"ASP_SIPTESLIM_OTO_KONTROL"_s, u"ALINANSIP_TESLIM"_s, column(u"ASP_SIPTESLIM_OTO_KNT_GUN"_s), fixed(0),
     column(u"ASP_SIPTESLIM_OTO_KNT_PERSONEL"_s)},
};

// Reminders that follow the AYAR ones in the list, after the right-based two.
const AyarReminder laterAyarReminders[] = {
    {u"ODENMEYEN_TAKSIT_OTO_KONTROL"_s, u"TAKSIT_GECIKEN"_s, fixed(0), fixed(0), part(u"ODENMEYEN_TAKSIT_UYARI"_s)},
    {u"SRV_RNDHATIRLAT"_s, u"SERVIS_RANDEVU"_s, fixed(5), fixed(0), part(u"SRV_RNDHATIRLAT"_s)},
    {u"SRV_SOZPERIYODIK_OTOKAYIT"_s, u"SERVIS_PERBAKIM1"_s, fixed(3), fixed(0), part(u"SRV_SERVIS_SOZLESME_KAYIT"_s)},
    {u"SRV_SOZHATIRLAT"_s, u"SERVIS_PERBAKIM2"_s, fixed(7), fixed(0), part(u"SRV_SOZHATIRLAT"_s)},
};

// Pairs of the right's code and the reminder module. These have no switch in AYAR: holding the
// right is what makes a user a receiver.
const std::pair<QString, QString> rightReminders[] = {
    {u"SIPARIS_TRANSFERTALEP_KNT"_s, u"TRANSFER_TALEP"_s},
    {u"STOKSIPARISLISTE_MANUYAR"_s, u"SIPARIS_TALEP"_s},
};

// Collects insert statements without running them. It keeps references to the general component
// and the open AYAR query, so both must outlive it, and the query must stand on the row to be
// read.
class ReminderBuilder
{
public:
    ReminderBuilder(TNkGenelCmp &genel, TNkAdQuery &ayar) : m_genel(genel), m_ayar(ayar) {}

    void addFromAyar(const AyarReminder &reminder)
    {
        // Only the exact value 1 counts as on; with 0 or another number no reminder is made.
        if (m_ayar.FieldByName(reminder.condition).AsInteger() != 1)
            return;
        // The lead time passes through a double and is cut to a whole number: 2.7 in the column
        // would become 2.
        add(reminder.modul, int(value(reminder.leadTime)), value(reminder.extra), text(reminder.users));
    }

    void add(const QString &modul, int leadTime, double extra, const QString &users)
    {
        m_lines << TERPNotify::UyariHatirlatmaInsertSQL(reminderModule(modul), true, users, extra, leadTime);
    }

    // Handed out as a reference because the script runner takes a pointer to the list.
    QStringList &lines() { return m_lines; }

private:
    double value(const Source &source) const
    {
        return source.kind == Source::Fixed ? source.fixed : m_ayar.FieldByName(source.name).AsFloat();
    }

    QString text(const Source &source) const
    {
        // A part is cut out of the shared GENEL_BLOB field by its name; a column's text is taken
        // whole.
        if (source.kind == Source::Part)
            return m_genel.BlobGetPart(&m_ayar.FieldByName(u"GENEL_BLOB"_s), source.name);
        return m_ayar.FieldByName(source.name).AsString();
    }

    TNkGenelCmp &m_genel;
    TNkAdQuery &m_ayar;
    QStringList m_lines;
};

// "user|user|" of the company's users holding the right as a whole line.
QString usersWithRight(TNkGenelCmp &genel, TNkAdConnection &company, qint64 sirketBlKodu, const QString &code)
{
    const auto query = genel.QueryCreate(&company, {}, true);
    query->SetSQL(u"SELECT P.USERNAME, Y.YETKILER FROM PERSONEL P JOIN PERSONEL_YETKI Y ON Y.BLPERSONELKODU = P.BLKODU "
                  "WHERE Y.BLSIRKETKODU = :SIRKET"_s);
    genel.DataSetAcInt(query.get(), {sirketBlKodu});
    QList<QPair<QString, QString>> userRights;
    // All rows are gathered before the rights are looked at, since nkUsersHoldingRight takes the
    // whole list at once.
    for (; !query->Eof(); query->Next())
        userRights << QPair<QString, QString>{query->Fields(0)->AsString(), query->Fields(1)->AsString()};
    QString users;
    for (const QString &user : nkUsersHoldingRight(userRights, code))
        users += user + u'|';
    // Each name is followed by "|", the last one too; with no holder the result is empty, which
    // the caller takes as "no reminder".
    return users;
}

} // namespace

void UyariHatirlatmaAktar(TNkGenelCmp &genel, TNkAdConnection &erp, TNkAdConnection &company, qint64 sirketBlKodu)
{
    const auto ayar = genel.QueryCreate(&erp, u"SELECT * FROM AYAR"_s, true);
    // An ERP database without a settings row has no old warnings to move, and the right-based
    // reminders are left out too. With several rows, the first alone is read.
    if (ayar->Eof())
        return;
    ReminderBuilder reminders(genel, *ayar);
    for (const AyarReminder &reminder : ayarReminders)
        reminders.addFromAyar(reminder);
    // The company's users are queried afresh for each right. A right that nobody holds gives no
    // reminder, as it would have no receiver.
    for (const auto &[code, modul] : rightReminders) {
        const QString users = usersWithRight(genel, company, sirketBlKodu, code);
        if (!users.isEmpty())
            reminders.add(modul, 0, 0, users);
    }
    for (const AyarReminder &reminder : laterAyarReminders)
        reminders.addFromAyar(reminder);
    // each built line already ends with ";"
    if (!reminders.lines().isEmpty())
        genel.SQLCalistirScr(&erp, {&reminders.lines()}, true, {}, false);
}

void MailSablonlariniCevir(TNkGenelCmp &genel, TNkAdConnection &erp)
{
    // Changes are collected first and written later, so the table is not updated while the query
    // is still walking through it; the inner block ends that query before the first update.
    QList<std::pair<qint64, QString>> changed;
    {
        const auto templates = genel.QueryCreate(&erp, u"SELECT BLKODU, MAIL_SABLON FROM MAIL_SMS_SABLON"_s, true);
        for (; !templates->Eof(); templates->Next()) {
            const QString stored = templates->Fields(1)->AsString();
            const QString rewritten = nkMailTemplateMarkers(stored);
            // Empty templates and those the rewriting leaves equal are not written back.
            if (!stored.isEmpty() && rewritten != stored)
                changed << std::pair{templates->Fields(0)->AsLargeInt(), rewritten};
        }
    }
    if (changed.isEmpty())
        return;
    const auto update = genel.QueryCreate(&erp, {}, false);
    update->SetSQL(u"UPDATE MAIL_SMS_SABLON SET MAIL_SABLON = :SABLON WHERE BLKODU = :BLKODU"_s);
    // One prepared statement serves all rows, with both parameters set anew each time.
    for (const auto &[key, text] : changed) {
        update->ParamByName(u"SABLON"_s).SetAsString(text);
        update->ParamByName(u"BLKODU"_s).SetAsInteger(key);
        update->ExecSQL();
    }
    // One commit after the last row: an error on the way leaves this function before it, so the
    // templates are not committed one by one.
    genel.TrsCommit(&erp);
}

NkRoutineList nkErpRoutines(TNkGenelCmp &genel, TNkAdConnection &erp, TNkAdConnection &company,
                            std::function<qint64()> sirketBlKodu)
{
    // The position is the number: "CALLPROC=0" runs the first entry, "CALLPROC=1" the second, so
    // new routines go at the end. The component and the connections are captured by reference and
    // must outlive the list, while the function giving the company key is copied into it.
    return {[&genel, &erp, &company, sirketBlKodu] { UyariHatirlatmaAktar(genel, erp, company, sirketBlKodu()); },
            [&genel, &erp] { MailSablonlariniCevir(genel, erp); }};
}
