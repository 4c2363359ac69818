/*
 * Builds an XML file of a company's sales and stock balances and hands it to an upload callback,
 * one run at a time on a worker thread. Baslat comes first: it makes the template connection that
 * each run copies, and calistir refuses work without it. The timer tick and the manual call both
 * go through calistir, which claims m_tag; calisma then runs the check, builds the file and
 * releases the tag. The check leaves its status and start date in members that the build reads.
 * Log lines and failures go back as queued calls to this object's thread.
 */
#include "gateway/TKPFranchise.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkMoment.h"
#include "core/db/NkKeptConnections.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/PelmarGenel.h"
#include "gateway/NkFranchiseSunucu.h"
#include "gateway/NkIsTablosuKullanicisi.h"
#include "gateway/TKPGenel.h"
#include "gateway/TKPHttp.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

const QString TKPFranchise::SurumMetni = u"NKPLFC_1.02.01"_s;
// The subselect puts the newest year on the company row itself as CALISMA_YILI, so XMLOlustur can
// name the year database without a separate year row. The <>'' tests also drop companies whose
// settings are NULL, since such a comparison is not true.
const QString TKPFranchise::FranchiseSorgusu =
    u"SELECT SIRKET.*,(SELECT FIRST 1 CALISMA_YILI FROM SIRKET_YIL WHERE BLMASKODU = SIRKET.BLKODU ORDER BY "
    "CALISMA_YILI DESC) CALISMA_YILI  FROM SIRKET WHERE FC_SUNUCU_ADI <>''  AND FC_KULLANICI_ADI <>'' AND "
    "FC_KULLANICI_PAROLA<>''"_s;

namespace {

const QString IsTablosu = u"PTMP_STOK_ENVANTER"_s;

// The value is joined on rather than passed to arg, so a %1 inside a product code stays as it is.
QString veri(const QString &name, const QString &value)
{
    return u"<%1>"_s.arg(name) + CDataMetni(value) + u"</%1>"_s.arg(name);
}

// Prices and amounts go with "." whatever the machine writes.
QString noktali(const NkField &field)
{
    return field.AsString().replace(QLocale().decimalPoint(), u"."_s);
}

// Blank, non-numeric and zero text all give the fallback: with fallback 2000, "" and "0" give 2000
// and " 2024 " gives 2024.
int sayi(const QString &text, int zero)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value != 0 ? value : zero;
}

} // namespace

TKPFranchise::TKPFranchise(TNkGenelCmp *genel, QObject *parent) : QObject(parent), m_genel(genel) {}

// The worker's lambda uses this object's members, so they must outlive the run.
TKPFranchise::~TKPFranchise()
{
    if (m_calisan)
        m_calisan->wait();
}

void TKPFranchise::Baslat(TNkAdConnection *sirketDB, const QString &pelmarDBAdi, Cagri kontrol, Cagri gonder,
                          const QString &dosyaYolu, const NkLayoutSettings &yerlesim)
{
    m_pelmarDBAdi = pelmarDBAdi;
    m_kontrol = std::move(kontrol);
    m_gonder = std::move(gonder);
    m_dosyaYolu = dosyaYolu;
    m_yerlesim = yerlesim;
    m_kullaniciNumarasi = 0;
    m_sablon = std::make_unique<TNkAdConnection>();
    TNkGenelCmp::ConnectDatabase(sirketDB, m_sablon.get(), false, sirketDB->Params().Value(u"Database"_s));
    const auto sirket = TKPGenel::QueryCreate(*m_genel, sirketDB, FranchiseSorgusu, false);
    if (sirket->IsEmpty() || sirket->FieldByName(u"BLKODU"_s).AsLargeInt() <= 0)
        return; // off until the program starts again
    m_timer = new QTimer(this);
    m_timer->setObjectName(u"FranchiseTimer"_s);
    connect(m_timer, &QTimer::timeout, this, &TKPFranchise::TimerTimer);
    m_timer->start(Aralik);
}

void TKPFranchise::TimerTimer()
{
    if (calistir(true))
        m_timer->start(Aralik); // the ten minutes start again
}

// Skips the check, so the start day is whatever the last check left in m_gun, m_ay and m_yil, or
// 1.1.2000 when they are empty.
bool TKPFranchise::XMLOlusturCalistir()
{
    return calistir(false);
}

bool TKPFranchise::calistir(bool kontrolEt)
{
    // The template is tested first, so a call before Baslat does not leave the tag set. The
    // exchange tests and claims the tag in one step, which lets only one of two callers through.
    if (!m_sablon || m_tag.exchange(true))
        return false;
    // The tag falls just before the thread function returns, so the last thread may still be
    // ending; deleting a running QThread would abort the program.
    if (m_calisan)
        m_calisan->wait();
    m_calisan.reset(QThread::create([this, kontrolEt] { calisma(kontrolEt); }));
    connect(m_calisan.get(), &QThread::finished, this, &TKPFranchise::Bitti);
    m_calisan->start();
    return true;
}

void TKPFranchise::calisma(bool kontrolEt)
{
    // An exception that left the thread function would end the program, so the handlers turn it
    // into a queued message.
    try {
        // a run that holds the databases goes first; one that starts meanwhile waits for this
        const NkKeptConnections::Use kullanim({u"Franchise aktarımı"_s, u"Franchise aktarımının bitmesi bekleniyor"_s});
        TNkAdConnection sirketDB;
        TNkGenelCmp::ConnectDatabase(m_sablon.get(), &sirketDB, true, m_sablon->Params().Value(u"Database"_s));
        const auto sirket = TKPGenel::QueryCreate(*m_genel, &sirketDB, FranchiseSorgusu, false);
        if (!sirket->IsEmpty()) {
            if (kontrolEt) {
                // Clears the last reply: a check that gets no answer then leaves m_durum empty,
                // and an old GONDER does not start another build.
                SunucuDurumu({}, {}, {}, {});
                m_kontrol(*this, *sirket);
            }
            if (!kontrolEt || m_durum == u"GONDER"_s)
                XMLOlustur(sirketDB, *sirket);
        }
    } catch (const NkError &error) {
        hataBildir(error.message());
    } catch (const std::exception &error) {
        hataBildir(QString::fromUtf8(error.what()));
    }
    // Reached after success and handled failure alike, when the run's connections are already
    // destroyed by the end of the try block.
    m_tag = false;
}

void TKPFranchise::SunucuDurumu(const QString &durum, const QString &gun, const QString &ay, const QString &yil)
{
    m_durum = durum;
    m_gun = gun;
    m_ay = ay;
    m_yil = yil;
}

void TKPFranchise::LogEkle(const QString &text)
{
    QMetaObject::invokeMethod(this, [this, text] {
        if (LogYazici)
            LogYazici(text);
    }, Qt::QueuedConnection);
}

void TKPFranchise::hataBildir(const QString &message)
{
    QMetaObject::invokeMethod(this, [this, message] {
        HataLogYaz(message);
        m_bekleyenHatalar << message;
        hatalariGoster();
    }, Qt::QueuedConnection);
}

void TKPFranchise::hatalariGoster()
{
    // a message box waits in its own loop, where the next failure may arrive
    if (m_hataGosteriliyor)
        return;
    m_hataGosteriliyor = true;
    // If B fails while the box for A is open, the nested call adds B and returns at the flag, and
    // this loop shows B after A.
    while (!m_bekleyenHatalar.isEmpty()) {
        const QString message = m_bekleyenHatalar.takeFirst();
        if (HataGosterici)
            HataGosterici(message);
    }
    m_hataGosteriliyor = false;
}

QDate TKPFranchise::baslangicGunu() const
{
    // Missing parts fall back one by one: an empty day, month and year give 1.1.2000, and the year
    // 2024 alone gives 1.1.2024. A day such as 31.2.2024 is refused.
    const QDate gun(sayi(m_yil, 2000), sayi(m_ay, 1), sayi(m_gun, 1));
    if (!gun.isValid())
        throw NkError(nkTranslate(u"Geçersiz tarih : "_s) + m_gun + u'.' + m_ay + u'.' + m_yil);
    return gun;
}

void TKPFranchise::XMLOlustur(TNkAdConnection &sirketDB, const NkDataSet &sirket)
{
    const QDate gun = baslangicGunu();
    NkLayoutSettings yerlesim = m_yerlesim;
    // The engine comes from the live connection, since it decides both the form of the year
    // database's name and the date literal in the sales query.
    yerlesim.databaseType = TKPGenel::SQLServerMi(sirketDB) ? dbtSQLServer : dbtFirebird;
    TNkAdConnection yil;
    TNkGenelCmp::ConnectDatabase(
        &sirketDB, &yil, true,
        TKPGenel::YilVeritabaniYolu(NkDatabaseLayout(yerlesim), m_pelmarDBAdi, sirket, nullptr, u"S"_s));
    if (m_kullaniciNumarasi == 0)
        m_kullaniciNumarasi = nkIsTablosuKullanicisi();
    // Declared after yil, so the work rows are emptied while that connection still exists: on the
    // early return, on a throw and after the upload.
    const auto bosalt = qScopeGuard([&] { m_genel->EmptyTempTable(&yil, IsTablosu, m_kullaniciNumarasi); });

    const int stokHassasiyeti =
        TKPGenel::SQLCalistir(*m_genel, &yil, u"SELECT STOK_FIYAT_HASSASIYETI FROM AYAR"_s, 0).toInt();
    const int paraHassasiyeti = TKPGenel::SQLCalistir(*m_genel, &yil, u"SELECT PARA_HASSASIYETI FROM AYAR"_s, 0).toInt();
    const QString paraSimgesi =
        TKPGenel::SQLCalistir(*m_genel, &yil, u"SELECT PARA_SIMGESI FROM AYAR"_s, QString()).toString();

    // The first arg fills both %1 places, so the price expression is the same in SELECT and GROUP
    // BY; change them together. paraHassasiyeti goes in twice, for %2 and %3. Sales of one card on
    // one day at different prices come out as separate rows.
    const QString satislar =
        u"SELECT #001F.TARIHI#001 TARIHI,S.STOKKODU,S.BARKODU,S.GRUBU,FH.BIRIMI,SAYIYUVARLA(FH.KPB_FIYATI ,%1,0) "
        "FIYATI,SUM(MIKTARI) MIKTARI, SUM(SAYIYUVARLA(KPB_KDVLI_TUTAR,%2,0)) TOPLAM,SUM(SAYIYUVARLA((KPB_ARA_TUTAR - "
        "KPB_IND_TUTAR) * (1 + (FH.KDV_ORANI / 100)),%3,0)) INDIRIM_TOPLAM FROM FATURA F\r\n"
        "JOIN FATURAHR FH ON (FH.BLFTKODU=F.BLKODU)\r\n"
        "JOIN STOK S ON (S.BLKODU=FH.BLSTKODU)\r\n"
        "WHERE 1=1 AND F.FATURA_DURUMU IN (1,3) AND SILINDI=0 AND COALESCE(F.IPTAL,0)=0\r\n"
        " AND #001F.TARIHI#001>=%4\r\n"
        "GROUP BY #001F.TARIHI#001,S.STOKKODU,S.BARKODU,S.GRUBU,FH.BIRIMI,SAYIYUVARLA(FH.KPB_FIYATI ,%1,0)"_s
            .arg(stokHassasiyeti)
            .arg(paraHassasiyeti)
            .arg(paraHassasiyeti)
            .arg(TKPGenel::SQLTarihCevir(yerlesim.databaseType, true, u"NULL"_s, nkMoment(gun, QTime(0, 0))));
    const auto satis = TKPGenel::QueryCreate(*m_genel, &yil, satislar, true);

    QStringList satirlar{u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s, u"<NKPLFC>"_s, u"<AYAR>"_s,
                         veri(u"XMLVER"_s, SurumMetni), u"</AYAR>"_s, u"<HAREKETLER>"_s};
    bool kayitVar = !satis->IsEmpty();
    for (; !satis->Eof(); satis->Next()) {
        const QDate tarih = satis->FieldByName(u"TARIHI"_s).AsDateTime().date();
        satirlar << u"<HAREKET>"_s
                 << veri(u"TARIHI"_s, u"%1.%2.%3"_s.arg(tarih.day()).arg(tarih.month()).arg(tarih.year()));
        for (const QString &name : {u"BARKODU"_s, u"STOKKODU"_s, u"GRUBU"_s})
            satirlar << veri(name, satis->FieldByName(name).AsString());
        for (const QString &name : {u"MIKTARI"_s, u"FIYATI"_s, u"TOPLAM"_s, u"INDIRIM_TOPLAM"_s})
            satirlar << veri(name, noktali(satis->FieldByName(name)));
        satirlar << u"</HAREKET>"_s;
    }
    satirlar << u"</HAREKETLER>"_s;

    const auto bakiye = TKPGenel::QueryCreate(*m_genel, &yil, {}, true);
    if (!yil.InTransaction())
        yil.StartTransaction();
    StokEnvanterArgs args;
    args.kullaniciNo = m_kullaniciNumarasi;
    args.p1MaliyetYontemi = 7;
    args.p6 = 0;
    args.p7 = 3;
    args.p8 = 1;
    args.p9 = 0;
    args.p11 = 1;
    args.p2StokSart = u"AND ANA_STOK=0 AND (AKTIF=1 OR AKTIF IS NULL)"_s;
    args.p5ParaBirimi = paraSimgesi;
    args.p12SubeSart = u" "_s;
    TStokGenel::StokEnvanteriAc(*m_genel, *bakiye, false, args);
    bakiye->Close();
    // USERID belongs in the join condition: in WHERE it would drop the cards that have no work
    // row, which the left join keeps in the document.
    bakiye->SetSQL(u"SELECT S.*,E.* FROM STOK S\r\nLEFT JOIN PTMP_STOK_ENVANTER%1 E ON (E.BLSTKODU=S.BLKODU AND "
                   "USERID=%2)\r\nWHERE S.BLKODU > 0"_s.arg(m_genel->GetTableSuffix(m_kullaniciNumarasi))
                       .arg(m_kullaniciNumarasi));
    bakiye->Open();
    kayitVar = kayitVar || !bakiye->IsEmpty();
    satirlar << u"<STOKBAKIYELERI>"_s;
    for (; !bakiye->Eof(); bakiye->Next()) {
        satirlar << u"<STOKBAKIYE>"_s;
        for (const QString &name :
             {u"STOKKODU"_s, u"MIKTAR_DEVIR"_s, u"MIKTAR_GIREN"_s, u"MIKTAR_CIKAN"_s, u"MIKTAR_KALAN"_s})
            satirlar << veri(name, bakiye->FieldByName(name).AsString());
        satirlar << u"</STOKBAKIYE>"_s;
    }
    satirlar << u"</STOKBAKIYELERI>"_s << u"</NKPLFC>"_s;
    // An empty export leaves the previous file as it is and skips the upload.
    if (!kayitVar)
        return;

    // written beside and put in place whole; only this user may read it
    QSaveFile file(m_dosyaYolu);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw NkError(nkTranslate(u"Dosya yazılamadı : "_s) + m_dosyaYolu + u" "_s + file.errorString());
    const QByteArray bytes = "\xEF\xBB\xBF" + (satirlar.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
    // After a short write or a failed commit the earlier file stays in place, because the new
    // bytes went to a temporary one.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw NkError(nkTranslate(u"Dosya yazılamadı : "_s) + m_dosyaYolu + u" "_s + file.errorString());
    if (m_gonder)
        m_gonder(*this, sirket);
}

void TKPFranchise::SunucuyaSor(TKPFranchise &franchise, const NkDataSet &sirket)
{
    const NkFranchiseSunucu::Ayar ayar = NkFranchiseSunucu::Ayar::fromDataSet(sirket);
    // Returning here, or getting an empty durum below, leaves the status that calisma cleared, so
    // the run ends without a build.
    if (!ayar.tam())
        return;
    const NkFranchiseSunucu::Kontrol kontrol = NkFranchiseSunucu::KontrolEt(ayar);
    if (!kontrol.durum.isEmpty())
        franchise.SunucuDurumu(kontrol.durum, kontrol.gun, kontrol.ay, kontrol.yil);
    if (!kontrol.logSatiri.isEmpty())
        franchise.LogEkle(kontrol.logSatiri);
}

void TKPFranchise::SunucuyaGonder(TKPFranchise &franchise, const NkDataSet &sirket)
{
    QFile file(franchise.DosyaYolu());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString belge = QString::fromUtf8(file.readAll());
    file.close();
    if (belge.startsWith(QChar(0xFEFF))) // the byte-order mark is no part of the text
        belge.remove(0, 1);
    franchise.LogEkle(nkTranslate(u"Franchise sunucuya veriler gönderiliyor."_s));
    const QString line = NkFranchiseSunucu::Gonder(NkFranchiseSunucu::Ayar::fromDataSet(sirket), belge);
    if (!line.isEmpty())
        franchise.LogEkle(line);
}
