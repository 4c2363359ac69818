/*
 * Works through a mail/SMS queue table once on a connection opened for the run, then may hand over
 * to the automatic SMS producer. The path of a row is selection, gonder, bitir; within bitir a log
 * row is committed in the year database before the queue row is deleted. Keys whose log or
 * deletion failed are held in m_gonderilenler under the identity in m_kimlik, so that identity has
 * to be set before a row is looked at. Failures of a single row are turned into results or
 * messages, which lets the loop go on to the next row.
 */
#include "shell/MailKuyrukCalismasi.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "platform/CodePage1254.h"
#include "shell/IsciSorgusu.h"
#include "shell/MailGonderilenler.h"
#include "shell/OtomatikSms.h"
#include "shell/YilBaglantisi.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Runs a statement without committing it; the calling method owns the commit, and the rollback
// when this throws.
void calistir(TNkAdConnection &baglanti, const QString &sql, NkSorguDegerleri degerler)
{
    nkIsciSorgusu(baglanti, sql, degerler)->ExecSQL();
}

QString metin(const TNkAdQuery &satir, const QString &alan)
{
    return satir.FieldByName(alan).AsString();
}

qint64 sayi(const TNkAdQuery &satir, const QString &alan)
{
    return satir.FieldByName(alan).AsLargeInt();
}

// An NkError carries its own QString message, which is preferred; the text of another exception is
// read as UTF-8.
QString hataMetni(const std::exception &error)
{
    const auto *nkError = dynamic_cast<const NkError *>(&error);
    return nkError ? nkError->message() : QString::fromUtf8(error.what());
}

// A log-in SMS older than two whole minutes is no use to anybody.
bool loginSuresiGecti(const NkField &kayitTarihi, const QDateTime &simdi)
{
    // The division drops the remainder: 179 seconds give 2 and the SMS still goes out, 180 seconds
    // give 3 and it has expired. A row without a date counts as expired, one dated in the future
    // does not.
    return kayitTarihi.IsNull() || kayitTarihi.AsDateTime().secsTo(simdi) / 60 > 2;
}

} // namespace

// m_yilBaglantisi reads m_ayarlar, not the parameter, which has been moved from by then. This
// relies on m_ayarlar being declared before m_yilBaglantisi in the class, because members are
// built in declaration order.
NkMailKuyrukCalismasi::NkMailKuyrukCalismasi(TNkGenelCmp &genel, TNkAdConnection &sirketDB,
                                             NkMailKuyrukAyarlari ayarlar, NkMailGonderilenler &gonderilenler)
    : m_genel(genel), m_sirketDB(sirketDB), m_ayarlar(std::move(ayarlar)), m_gonderilenler(gonderilenler),
      m_baglanti(std::make_unique<TNkAdConnection>()),
      m_yilBaglantisi(genel, sirketDB, m_ayarlar.yerlesim, m_ayarlar.pelmarDBAdi)
{
}

// Defined here because the header only forward-declares TNkAdConnection, and deleting it through
// the unique_ptr needs the complete type.
NkMailKuyrukCalismasi::~NkMailKuyrukCalismasi() = default;

// A row without a company passes whatever the settings say. A company row needs an existing SIRKET
// record, and for types 1 and 2 the automatic-sending flag must be 1 both in AYAR and in the
// company; other types pass so that they can be cleared from the queue. The error text of an
// earlier attempt is not part of the condition, so failed rows are selected again. ORDER BY 1
// sorts by BLKODU, lowest key first.
QString NkMailKuyrukCalismasi::SecimSQL(bool sadeceLogin)
{
    const QString login = sadeceLogin ? u" AND K.MODUL='LOGIN'"_s : QString();
    return u"SELECT K.BLKODU, K.SIRKETKODU, K.MODUL, K.GONDERIM_TIPI, K.ALICI_ADRES, K.KONU, K.SABLON, "
           "K.KAYDEDEN, K.CALISMA_YILI, K.BLMASKODU, K.MODUL2, K.BLMASKODU2, K.KAYIT_TARIHI, "
           "S.MAIL_SUNUCUSU, S.MAIL_GORUNTUADI, S.MAIL_ADRESI, S.MAIL_KUL_ADI, S.MAIL_KUL_PAROLASI AS PAROLA, "
           "S.MAIL_PORT, S.MAIL_SSL, S.VERIYOLU_KUL, S.VERIYOLU, "
           "CASE WHEN K.SIRKETKODU IS NULL THEN NULL ELSE A.MAILGOND_SAYISI END AS MAILGOND_SAYISI "
           "FROM MAILSMS_KUYRUK K LEFT JOIN SIRKET S ON S.SIRKETKODU=K.SIRKETKODU LEFT JOIN AYAR A ON 1=1 "
           "WHERE ((K.SIRKETKODU IS NULL) OR (S.SIRKETKODU IS NOT NULL AND "
           "((K.GONDERIM_TIPI=1 AND A.OTOMATIK_MAIL_GONDER=1 AND S.OTOMATIK_MAIL_GONDER=1) OR "
           "(K.GONDERIM_TIPI=2 AND A.OTOMATIK_SMS_GONDER=1 AND S.OTOMATIK_SMS_GONDER=1) OR "
           "(K.GONDERIM_TIPI NOT IN (1,2)))))"_s
        + login + u" ORDER BY 1"_s;
}

void NkMailKuyrukCalismasi::KuyruguIsle(const TMailKuyruk *is)
{
    m_genel.ConnectDatabase(&m_sirketDB, m_baglanti.get(), true, m_sirketDB.Params().Value(u"Database"_s));
    m_kimlik = NkMailGonderilenler::Kimlik(*m_baglanti);
    // Must come before the loop, which trusts the kept keys: a stale key would make a new row with
    // the same number look sent. COUNT(*) returns one row even when nothing matches, so the first
    // field can be read without an Eof test.
    m_gonderilenler.Hazirla(m_kimlik, [this](qint64 blkodu) {
        auto sorgu = nkIsciSorgusu(*m_baglanti, u"SELECT COUNT(*) FROM MAILSMS_KUYRUK WHERE BLKODU=:BLKODU"_s,
                                   {{u"BLKODU"_s, blkodu}});
        sorgu->Open();
        return sorgu->Fields(0)->AsLargeInt() > 0;
    });
    TNkAdQuery satir;
    satir.SetConnection(m_baglanti.get());
    satir.SetSQL(SecimSQL(is && is->Tip != 0));
    satir.Open();
    // Starts at zero in each run, so the mail limit applies per run and not per day.
    int gonderilenMail = 0;
    for (satir.First(); !satir.Eof(); satir.Next()) {
        const qint64 blkodu = sayi(satir, u"BLKODU"_s);
        // sent before, but its log row or deletion failed: only that is retried
        if (m_gonderilenler.Var(m_kimlik, blkodu))
            bitir(satir, m_gonderilenler.Neyi(m_kimlik, blkodu));
        else if (const Sonuc sonuc = gonder(satir, gonderilenMail); sonuc == Sonuc::Gonderildi || sonuc == Sonuc::Bitti)
            bitir(satir, NkMailGonderilenler::Eksik::LogVeSilme);
    }
    // moved before the pass, so a failing pass waits two hours like any other
    const QDateTime simdi = m_ayarlar.saat();
    if (m_ayarlar.sonOtomatikSms && NkOtomatikSms::Zamani(*m_ayarlar.sonOtomatikSms, simdi)) {
        *m_ayarlar.sonOtomatikSms = simdi;
        NkOtomatikSms(m_genel, *m_baglanti, m_yilBaglantisi, m_ayarlar.dbKullanici, simdi.date()).Uret();
    }
}

// Decides the fate of one row. Gonderildi and Bitti lead the caller to bitir; Atlandi and Hata
// leave the row in the queue for a later run.
NkMailKuyrukCalismasi::Sonuc NkMailKuyrukCalismasi::gonder(const TNkAdQuery &satir, int &gonderilenMail)
{
    const qint64 blkodu = sayi(satir, u"BLKODU"_s);
    const QString alici = metin(satir, u"ALICI_ADRES"_s);
    QString hata;
    switch (sayi(satir, u"GONDERIM_TIPI"_s)) {
    case 1: {
        const qint64 sinir = sayi(satir, u"MAILGOND_SAYISI"_s);
        // A negative limit stops mail altogether and zero means no limit. With a limit of 2, the
        // third mail after two successes is skipped; failed attempts do not use up the limit.
        if (sinir < 0 || (sinir > 0 && gonderilenMail >= sinir))
            return Sonuc::Atlandi;
        // The password column is Base64 text over Windows-1254 bytes, so it is decoded in that
        // order.
        const NkMailHesabi hesap{metin(satir, u"MAIL_SUNUCUSU"_s),
                                 metin(satir, u"MAIL_GORUNTUADI"_s),
                                 metin(satir, u"MAIL_ADRESI"_s),
                                 metin(satir, u"MAIL_KUL_ADI"_s),
                                 platform::fromCodePage1254(QByteArray::fromBase64(metin(satir, u"PAROLA"_s).toLatin1())),
                                 int(sayi(satir, u"MAIL_PORT"_s)),
                                 sayi(satir, u"MAIL_SSL"_s) == 1};
        if (m_ayarlar.mailGonder(hesap, alici, metin(satir, u"KONU"_s), metin(satir, u"SABLON"_s), hata)) {
            ++gonderilenMail;
            return Sonuc::Gonderildi;
        }
        hataYaz(blkodu, nkTranslate(u"E-Mail"_s) + u" : "_s + alici + u" - "_s + hata, hata);
        return Sonuc::Hata;
    }
    case 2:
        // An expired log-in SMS returns Bitti without being sent, so it is still logged and
        // deleted like a sent one.
        if (metin(satir, u"MODUL"_s) == u"LOGIN"
            && loginSuresiGecti(satir.FieldByName(u"KAYIT_TARIHI"_s), m_ayarlar.saat()))
            return Sonuc::Bitti;
        if (m_ayarlar.smsGonder(alici, metin(satir, u"SABLON"_s), hata))
            return Sonuc::Gonderildi;
        hataYaz(blkodu, hata, hata);
        return Sonuc::Hata;
    // No sender exists for other types; reporting them as done removes them instead of leaving
    // them to be selected in each run.
    default:
        return Sonuc::Bitti;
    }
}

// Log first, committed, then delete: a row is never deleted without its log
// row, and never sent twice whichever of the two fails.
void NkMailKuyrukCalismasi::bitir(const TNkAdQuery &satir, NkMailGonderilenler::Eksik eksik)
{
    const qint64 blkodu = sayi(satir, u"BLKODU"_s);
    // The log lives in a company's year database, so a row without a company has nowhere to be
    // logged and goes straight to deletion.
    if (metin(satir, u"SIRKETKODU"_s).isEmpty())
        eksik = NkMailGonderilenler::Eksik::Silme;
    if (eksik == NkMailGonderilenler::Eksik::LogVeSilme) {
        if (!logYaz(satir)) {
            m_gonderilenler.Ekle(m_kimlik, blkodu, eksik);
            return;
        }
        // The log row is committed at this point. If the deletion now fails, the key is kept as
        // Silme, and the next run does not insert a second log row.
        eksik = NkMailGonderilenler::Eksik::Silme;
    }
    if (sil(blkodu))
        m_gonderilenler.Cikar(m_kimlik, blkodu);
    else
        m_gonderilenler.Ekle(m_kimlik, blkodu, eksik);
}

// Returns false instead of throwing for standard exceptions, including a failed connection to the
// year database, so bitir can keep the key for a retry.
bool NkMailKuyrukCalismasi::logYaz(const TNkAdQuery &satir)
{
    try {
        NkCompanyYear yil{metin(satir, u"SIRKETKODU"_s), metin(satir, u"CALISMA_YILI"_s),
                          sayi(satir, u"VERIYOLU_KUL"_s) == 1, metin(satir, u"VERIYOLU"_s)};
        TNkAdConnection &baglanti = m_yilBaglantisi.Baglan(yil);
        try {
            calistir(baglanti,
                     u"INSERT INTO MAIL_SMS_LOG (BLKODU,MODUL,GONDERIM_TIPI,ALICI_ADRES,KONU,MESAJ,TARIHI,KAYDEDEN,"
                     "BLMASKODU,MODUL2,BLMASKODU2) VALUES(GEN_ID(MAIL_SMS_LOG_GEN,1),:MODUL,:GONDERIM_TIPI,"
                     ":ALICI_ADRES,:KONU,:MESAJ,CURRENT_TIMESTAMP,:KAYDEDEN,:BLMASKODU,:MODUL2,:BLMASKODU2)"_s,
                     {{u"MODUL"_s, metin(satir, u"MODUL"_s)},
                      {u"GONDERIM_TIPI"_s, sayi(satir, u"GONDERIM_TIPI"_s)},
                      {u"ALICI_ADRES"_s, metin(satir, u"ALICI_ADRES"_s)},
                      {u"KONU"_s, metin(satir, u"KONU"_s)},
                      {u"MESAJ"_s, metin(satir, u"SABLON"_s)},
                      {u"KAYDEDEN"_s, metin(satir, u"KAYDEDEN"_s)},
                      {u"BLMASKODU"_s, sayi(satir, u"BLMASKODU"_s)},
                      {u"MODUL2"_s, metin(satir, u"MODUL2"_s)},
                      {u"BLMASKODU2"_s, sayi(satir, u"BLMASKODU2"_s)}});
            m_genel.TrsCommit(&baglanti);
        } catch (...) {
            // The year connection belongs to m_yilBaglantisi and may serve later rows, so it must
            // be left with an open transaction. The rethrow passes the error to the outer handler,
            // which reports it.
            m_genel.TrsRollBack(&baglanti);
            if (!baglanti.InTransaction())
                baglanti.StartTransaction();
            throw;
        }
        return true;
    } catch (const std::exception &error) {
        sorunBildir(nkTranslate(u"Gönderilen mail/SMS kaydı loglanamadı : "_s)
                    + QString::number(sayi(satir, u"BLKODU"_s)) + u" - "_s + hataMetni(error));
        return false;
    }
}

// Deletes and commits one queue row. On failure a fresh transaction is started after the rollback,
// because the following rows use the same connection.
bool NkMailKuyrukCalismasi::sil(qint64 blkodu)
{
    try {
        calistir(*m_baglanti, u"DELETE FROM MAILSMS_KUYRUK WHERE BLKODU=:BLKODU"_s, {{u"BLKODU"_s, blkodu}});
        m_genel.TrsCommit(m_baglanti.get());
        return true;
    } catch (const std::exception &error) {
        m_genel.TrsRollBack(m_baglanti.get());
        m_baglanti->StartTransaction();
        sorunBildir(nkTranslate(u"Gönderilen mail/SMS kuyruktan silinemedi : "_s) + QString::number(blkodu) + u" - "_s
                    + hataMetni(error));
        return false;
    }
}

// Shows satirMetni on the status line and stores hata in the row. A failure to store it is only
// logged, so it neither stops the run nor hides the sending error already shown.
void NkMailKuyrukCalismasi::hataYaz(qint64 blkodu, const QString &satirMetni, const QString &hata)
{
    if (m_ayarlar.durum)
        m_ayarlar.durum(nkTranslate(u"Mail/SMS gönderimi sırasında hata oluştu : "_s) + satirMetni);
    try {
        calistir(*m_baglanti, u"UPDATE MAILSMS_KUYRUK SET HATA_ACIKLAMA=:HATA_ACIKLAMA WHERE BLKODU=:BLKODU"_s,
                 {{u"HATA_ACIKLAMA"_s, hata.left(100)}, {u"BLKODU"_s, blkodu}});
        m_genel.TrsCommit(m_baglanti.get());
    } catch (const std::exception &error) {
        m_genel.TrsRollBack(m_baglanti.get());
        m_baglanti->StartTransaction();
        HataLogYaz(hataMetni(error));
    }
}

void NkMailKuyrukCalismasi::sorunBildir(const QString &metin)
{
    HataLogYaz(metin);
    if (m_ayarlar.durum)
        m_ayarlar.durum(metin);
}

// Both bounds are inclusive. For 08:00 to 18:00 both conditions must hold. For 22:00 to 06:00 one
// is enough: 23:30 passes the start, 05:00 passes the end, and 12:00 passes neither.
bool nkMailSaatAraligiAcik(QTime baslama, QTime bitis, QTime simdi)
{
    const QTime gece(0, 0);
    const bool sonrasi = baslama == gece || simdi >= baslama;
    const bool oncesi = bitis == gece || simdi <= bitis;
    if (baslama != gece && bitis != gece && baslama > bitis)
        return sonrasi || oncesi;
    return sonrasi && oncesi;
}

// Zero and negative values become 60000. The largest value that fits is 35791 minutes, giving
// 2147460000; from 35792 on the result is the int maximum. The clamping is done in 64 bits, before
// the cast.
int nkMailZamanlayiciAraligi(qint64 dakika)
{
    constexpr qint64 enUzun = std::numeric_limits<int>::max();
    // the minutes come from the database as any 32-bit value, so the product fits in 64 bits
    return int(std::min(std::max<qint64>(dakika, 1) * 60'000, enUzun));
}
