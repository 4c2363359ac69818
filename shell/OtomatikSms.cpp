/*
 * Turns the message definitions into queue rows in one pass. Uret reads the first definition row
 * and, for each kind switched on, has the listed companies visited; dogumGunleri and taksitler
 * then query the company's year database for records its send log does not cover yet, fill the
 * template and hand each message to kuyrugaEkle. That method works on the company connection, not
 * the year database, and looks for a waiting message before it inserts. Each row is committed by
 * itself, so a database error costs one message and not the pass.
 */
#include "shell/OtomatikSms.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkFieldText.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "shell/IsciSorgusu.h"
#include "shell/YilBaglantisi.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

QString smsMetni(const TNkAdQuery &satir, const QString &alan)
{
    return satir.FieldByName(alan).AsString();
}

QDateTime gunBasi(QDate gun)
{
    return nkMoment(gun, QTime(0, 0));
}

// The birthday conditions of a person table (alias P) with its mobile number column.
QString dogumGunuKosulu(const QString &cepTel)
{
    // Only day and month are compared, so a birth date of 29 February matches in leap years only.
    // A NULL number fails the <> test just as an empty one does. The column name is written into
    // the SQL, so callers must pass a fixed name.
    return u"P."_s + cepTel
        + u"<>'' AND EXTRACT(DAY FROM P.DOGUM_TARIHI)=:GUN AND EXTRACT(MONTH FROM P.DOGUM_TARIHI)=:AY"_s;
}

// The log checks below spell this value out in their SQL text, so both must change together.
const QString DogumGunu = u"DOGUMGUNU"_s;

} // namespace

NkOtomatikSms::NkOtomatikSms(TNkGenelCmp &genel, TNkAdConnection &baglanti, NkYilBaglantisi &yilBaglantisi,
                             QString kaydeden, QDate bugun)
    : m_genel(genel), m_baglanti(baglanti), m_yilBaglantisi(yilBaglantisi), m_kaydeden(std::move(kaydeden)),
      m_bugun(bugun)
{
}

bool NkOtomatikSms::Zamani(const QDateTime &sonGecis, const QDateTime &simdi)
{
    // Integer division drops the started hour: 7199 seconds give 1 and the pass waits, 7200 give 2
    // and it is due. A last pass later than now gives a count of 0 or less and is not due.
    return !sonGecis.isValid() || sonGecis.secsTo(simdi) / 3600 >= 2;
}

void NkOtomatikSms::Uret()
{
    auto tanim = nkIsciSorgusu(m_baglanti, u"SELECT FIRST 1 * FROM MAIL_SMS_TANIM ORDER BY BLKODU"_s);
    tanim->Open();
    if (tanim->Eof())
        return;
    const auto acik = [&](const QString &alan) { return tanim->FieldByName(alan).AsInteger() == 1; };
    const auto gun = [&](const QString &alan) { return tanim->FieldByName(alan).AsInteger(); };
    // Narrows the companies to those with their own switch on, and to none at all when no AYAR row
    // of this database has it on.
    NkSirketYillari sirketler(m_baglanti, u"S.OTOMATIK_SMS_GONDER=1 AND EXISTS (SELECT 1 FROM AYAR A WHERE "
                                          "A.OTOMATIK_SMS_GONDER=1)"_s);
    if (acik(u"CARI_DOGUM_GUNU"_s)) {
        const QString sablon = smsMetni(*tanim, u"CARI_DG_SABLON"_s);
        const bool yetkililer = acik(u"CARI_DG_YETKILILER"_s);
        sirketler.Listedekiler(smsMetni(*tanim, u"CARI_DG_SIRKETLER"_s),
                               [&](const NkCompanyYear &sirket) { dogumGunleri(sirket, sablon, yetkililer); });
    }
    if (acik(u"TAKNRM_UYARI"_s)) {
        const QString sablon = smsMetni(*tanim, u"TAKNRM_SABLON"_s);
        const int once = gun(u"TAKNRM_GUN_ONCE"_s);
        sirketler.Listedekiler(smsMetni(*tanim, u"TAKNRM_SIRKETLER"_s), [&](const NkCompanyYear &sirket) {
            // From tomorrow to the set number of days ahead: on the 10th with 3 it covers the 11th
            // to the 13th. With 0 the range ends before it starts and finds nothing.
            taksitler(sirket, sablon, u"TAKSIT_NORMAL"_s, m_bugun.addDays(1), m_bugun.addDays(once));
        });
    }
    if (acik(u"TAKGCK_UYARI"_s)) {
        const QString sablon = smsMetni(*tanim, u"TAKGCK_SABLON"_s);
        const int sonra = gun(u"TAKGCK_GUN_SONRA"_s);
        sirketler.Listedekiler(smsMetni(*tanim, u"TAKGCK_SIRKETLER"_s), [&](const NkCompanyYear &sirket) {
            // Three days, the last of them the set number of days ago: on the 10th with 3 it
            // covers the 5th to the 7th. An instalment missed on one day can so still be found on
            // the next two.
            taksitler(sirket, sablon, u"TAKSIT_GECIKEN"_s, m_bugun.addDays(-sonra - 2), m_bugun.addDays(-sonra));
        });
    }
}

void NkOtomatikSms::dogumGunleri(const NkCompanyYear &sirket, const QString &sablon, bool yetkililer)
{
    TNkAdConnection &yil = m_yilBaglantisi.Baglan(sirket);
    const NkSorguDegerleri bugun{{u"GUN"_s, m_bugun.day()}, {u"AY"_s, m_bugun.month()}, {u"BUGUN"_s, gunBasi(m_bugun)}};
    // a contact's message, logged under the account, does not stand for the account's own
    auto cariler = nkIsciSorgusu(yil,
                         u"SELECT P.BLKODU, P.ADI, P.SOYADI, P.CEP_TEL FROM CARI P WHERE "_s
                             + dogumGunuKosulu(u"CEP_TEL"_s)
                             + u" AND NOT EXISTS (SELECT 1 FROM MAIL_SMS_LOG L WHERE L.BLMASKODU=P.BLKODU AND "
                               "COALESCE(L.BLMASKODU2,0)=0 AND L.MODUL2='DOGUMGUNU' AND #001L.TARIHI#001=:BUGUN)"_s,
                         bugun);
    cariler->Open();
    // The second key 0 marks a message to the account itself. A contact's message carries the
    // account's key first and the contact's own second, which is how the two log checks tell them
    // apart.
    for (cariler->First(); !cariler->Eof(); cariler->Next())
        kuyrugaEkle(sirket, {u"CARI_GENEL"_s, DogumGunu, cariler->FieldByName(u"BLKODU"_s).AsLargeInt(), 0,
                             smsMetni(*cariler, u"CEP_TEL"_s),
                             nkSablonDoldur(sablon, {{u"#ADI"_s, smsMetni(*cariler, u"ADI"_s)},
                                                     {u"#SOYADI"_s, smsMetni(*cariler, u"SOYADI"_s)}})});
    if (!yetkililer)
        return;
    // a contact person's name is one column: all of it goes to #ADI
    auto kisiler = nkIsciSorgusu(yil,
                         u"SELECT P.BLKODU, P.BLMASKODU, P.ADI_SOYADI, P.CEP_TELEFONU FROM CARI_YETKILI P WHERE "_s
                             + dogumGunuKosulu(u"CEP_TELEFONU"_s)
                             + u" AND NOT EXISTS (SELECT 1 FROM MAIL_SMS_LOG L WHERE L.BLMASKODU=P.BLMASKODU AND "
                               "L.BLMASKODU2=P.BLKODU AND L.MODUL2='DOGUMGUNU' AND #001L.TARIHI#001=:BUGUN)"_s,
                         bugun);
    kisiler->Open();
    for (kisiler->First(); !kisiler->Eof(); kisiler->Next())
        kuyrugaEkle(sirket, {u"CARI_GENEL"_s, DogumGunu, kisiler->FieldByName(u"BLMASKODU"_s).AsLargeInt(),
                             kisiler->FieldByName(u"BLKODU"_s).AsLargeInt(), smsMetni(*kisiler, u"CEP_TELEFONU"_s),
                             nkSablonDoldur(sablon, {{u"#ADI"_s, smsMetni(*kisiler, u"ADI_SOYADI"_s)},
                                                     {u"#SOYADI"_s, QString()}})});
}

void NkOtomatikSms::taksitler(const NkCompanyYear &sirket, const QString &sablon, const QString &modul, QDate ilk,
                              QDate son)
{
    TNkAdConnection &yil = m_yilBaglantisi.Baglan(sirket);
    auto ayar = nkIsciSorgusu(yil, u"SELECT FIRST 1 PARA_SIMGESI FROM AYAR"_s);
    ayar->Open();
    const QString paraSimgesi = ayar->Eof() ? QString() : smsMetni(*ayar, u"PARA_SIMGESI"_s);
    // The log check has no date, unlike the birthday one, so an instalment already logged for this
    // kind of notice is not picked again. Paid and cancelled ones are left out, with NULL counted
    // as 0, and both ends of the date range are included.
    auto taksit = nkIsciSorgusu(yil,
                        u"SELECT T.BLKODU, T.VADESI, T.TUTARI, T.DOVIZ_BIRIMI, C.ADI, C.SOYADI, C.TICARI_UNVANI, "
                        "C.CEP_TEL FROM TAKSITHR T JOIN CARI C ON C.BLKODU=T.BLCRKODU WHERE C.CEP_TEL<>'' AND "
                        "COALESCE(T.ODEDI,0)=0 AND COALESCE(T.IPTAL,0)=0 AND #001T.VADESI#001>=:ILK AND "
                        "#001T.VADESI#001<=:SON AND NOT EXISTS (SELECT 1 FROM MAIL_SMS_LOG L WHERE "
                        "L.BLMASKODU=T.BLKODU AND L.MODUL=:MODUL)"_s,
                        {{u"ILK"_s, gunBasi(ilk)}, {u"SON"_s, gunBasi(son)}, {u"MODUL"_s, modul}});
    taksit->Open();
    const QLocale yerel;
    for (taksit->First(); !taksit->Eof(); taksit->Next()) {
        const QString adi = smsMetni(*taksit, u"ADI"_s);
        // An account without a first name is addressed by its trade title, and the surname is then
        // emptied so that the two do not mix.
        const bool adiVar = !adi.trimmed().isEmpty();
        const QString doviz = smsMetni(*taksit, u"DOVIZ_BIRIMI"_s);
        // Two decimals in the style of the default locale: 1250.5 becomes 1.250,50 in a Turkish
        // one, followed by the instalment's currency or, if it names none, the symbol from AYAR.
        const QString tutar = yerel.toString(taksit->FieldByName(u"TUTARI"_s).AsFloat(), 'f', 2) + u' '
            + (doviz.isEmpty() ? paraSimgesi : doviz);
        const QString vade = nkDateText(taksit->FieldByName(u"VADESI"_s).AsDateTime().date(), yerel);
        kuyrugaEkle(sirket, {modul, QString(), taksit->FieldByName(u"BLKODU"_s).AsLargeInt(), 0,
                             smsMetni(*taksit, u"CEP_TEL"_s),
                             nkSablonDoldur(sablon, {{u"#ADI"_s, adiVar ? adi : smsMetni(*taksit, u"TICARI_UNVANI"_s)},
                                                     {u"#SOYADI"_s, adiVar ? smsMetni(*taksit, u"SOYADI"_s) : QString()},
                                                     {u"#TUTAR"_s, tutar},
                                                     {u"#VADE"_s, vade}})});
    }
}

// Once a message for the same record and kind waits in the queue, whatever
// its company, no second one is queued. A failure is logged and the pass goes on.
void NkOtomatikSms::kuyrugaEkle(const NkCompanyYear &sirket, const Mesaj &mesaj)
{
    // A null text is swapped for a non-null one: in SQL a comparison with NULL is never true, so
    // the count below would miss a message already waiting. Instalment messages arrive here with a
    // null modul2.
    const QString modul2 = mesaj.modul2.isNull() ? u""_s : mesaj.modul2;
    try {
        auto sayi = nkIsciSorgusu(m_baglanti,
                          u"SELECT COUNT(*) AS SAYI FROM MAILSMS_KUYRUK WHERE BLMASKODU=:BLMASKODU AND "
                          "BLMASKODU2=:BLMASKODU2 AND MODUL2=:MODUL2"_s,
                          {{u"BLMASKODU"_s, mesaj.blmaskodu},
                           {u"BLMASKODU2"_s, mesaj.blmaskodu2},
                           {u"MODUL2"_s, modul2}});
        sayi->Open();
        if (sayi->FieldByName(u"SAYI"_s).AsInteger() > 0)
            return;
        nkIsciSorgusu(m_baglanti,
              u"INSERT INTO MAILSMS_KUYRUK(BLKODU, SIRKETKODU, MODUL, GONDERIM_TIPI,ALICI_ADRES, SABLON, KAYDEDEN, "
              "CALISMA_YILI, BLMASKODU, MODUL2, BLMASKODU2) VALUES(GEN_ID(MAILSMS_KUYRUK, 1), :SIRKETKODU, :MODUL, 2, "
              ":ALICI_ADRES, :SABLON, :KAYDEDEN, :CALISMA_YILI, :BLMASKODU, :MODUL2, :BLMASKODU2)"_s,
              {{u"SIRKETKODU"_s, sirket.sirketKodu},
               {u"MODUL"_s, mesaj.modul},
               {u"ALICI_ADRES"_s, mesaj.telefon},
               {u"SABLON"_s, mesaj.metin},
               {u"KAYDEDEN"_s, m_kaydeden},
               {u"CALISMA_YILI"_s, sirket.calismaYili.toInt()},
               {u"BLMASKODU"_s, mesaj.blmaskodu},
               {u"MODUL2"_s, modul2},
               {u"BLMASKODU2"_s, mesaj.blmaskodu2}})
            ->ExecSQL();
        // Committing here means that a later rollback takes back only the message that failed.
        m_genel.TrsCommit(&m_baglanti);
    } catch (const NkError &error) {
        m_genel.TrsRollBack(&m_baglanti);
        // The caller's loop goes on with the same connection, so a transaction is opened when the
        // rollback has left none.
        if (!m_baglanti.InTransaction())
            m_baglanti.StartTransaction();
        HataLogYaz(nkTranslate(u"Otomatik SMS kuyruğa eklenemedi : "_s) + mesaj.modul + u" "_s
                   + QString::number(mesaj.blmaskodu) + u" - "_s + error.message());
    }
}

QString nkSablonDoldur(QString sablon, std::initializer_list<std::pair<QString, QString>> degerler)
{
    // Each value goes into the text as filled so far, so a placeholder inside an earlier value is
    // replaced too. "Sayın #ADI #SOYADI" with Ayşe and Yılmaz gives "Sayın Ayşe Yılmaz" where the
    // placeholders keep their names in translation; an empty value just removes its placeholder.
    for (const auto &[yerTutucu, deger] : degerler)
        sablon.replace(DilCevir(yerTutucu), deger);
    return sablon;
}
