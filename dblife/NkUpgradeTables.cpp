/*
 * Holds the lists of tables an upgrade copies for each database kind, turns their text lines into
 * entries, and reads the batch size for the copy. A caller asks for a kind by name; the matching
 * lines are taken from one shared constant list and parsed anew on each call, so the caller owns
 * the entries it gets. The batch size is independent of the lists and is read from disk at each
 * call. Nothing here touches a database or reports an error: an unknown kind gives an empty list
 * and an unusable limit gives the default.
 */
#include "dblife/NkUpgradeTables.h"

#include "core/text/NkTextFile.h"

#include <QDir>

using namespace Qt::StringLiterals;

// Walks once through the text after the first "[", collecting characters into an item that a comma
// or "]" closes. The first "]" moves the collecting from the target columns to the source
// expressions. For "OTEL_SANTRAL[BASLAMA_ZAMANI,BITIS_ZAMANI][TARIH+SAAT,BITISSAATI]" the targets
// are BASLAMA_ZAMANI and BITIS_ZAMANI, and the sources are "TARIH+SAAT" and "BITISSAATI". The two
// lists belong together by position, and their lengths are not compared here.
NkUpgradeEntry NkUpgradeEntry::Parse(const QString &line)
{
    NkUpgradeEntry entry;
    const qsizetype open = line.indexOf(u'[');
    entry.table = (open < 0 ? line : line.left(open)).trimmed();
    // A line without brackets is a plain table name, so both lists stay empty, which is how a
    // reader of the entry can tell it from a mapped one.
    if (open < 0)
        return entry;
    bool sourceSide = false;
    QString item;
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        // The opening bracket carries no meaning of its own, since the side is decided by the
        // closing one; skipping it keeps it out of the first source item.
        if (c == u'[')
            continue;
        if (c == u']' || c == u',') {
            // The item goes to the list of the side being read. An empty item is not stored, so
            // "[A,,B]" gives two columns, not three, and the positions after the gap move up by
            // one.
            if (!item.isEmpty())
                (sourceSide ? entry.sourceExpressions : entry.targetColumns) << item.trimmed();
            item.clear();
            // The side changes once and never back, so the items of a third bracket pair would
            // join the source expressions.
            if (c == u']')
                sourceSide = true;
            continue;
        }
        // A "+" is kept as an ordinary character: "TARIHI+SAATI" stays one expression here, and
        // splitting it into its two columns is left to the user of the entry.
        item += c;
    }
    return entry;
}

// In a mapped line the n-th target column must stand at the same place as the n-th source
// expression. The mapping also serves a plain rename, as in
// "CARI[KREDI_LIMIT_UYARI][KPB_KREDI_LMUYAR]", and two targets may share a source column: both
// columns of MRP_MESAI_TAKVIMI take their day from TARIHI. The same table name may appear under
// several kinds, AYAR for one, so a table is identified only together with its kind.
const QList<QPair<QString, QStringList>> &nkUpgradeTableLists()
{
    // Built at the first call and kept until the program ends; being constant, it can be read from
    // several places without copying.
    static const QList<QPair<QString, QStringList>> lists{
    {u"IK"_s,
     {u"OZELALANTANIM"_s, u"OZELALANGRUP"_s, u"ACIKLAMA[RANDEVUTARIHI][RANDEVUTARIHI+RANDEVUSAATI]"_s,
      u"ACIKLAMA_KODU"_s, u"AGI"_s, u"AYAR"_s, u"BASVURU_ILAN"_s, u"BORDRO"_s, u"BORDRO_DEPARTMAN"_s,
      u"BORDRO_EVRAK_TAKIP[TARIHI][TARIHI+SAAT]"_s, u"BORDRO_KESINTI"_s, u"BORDRO_YARDIM"_s,
      u"CALISMAGUNLERI"_s, u"CALISMAPLAN"_s, u"DUYURU"_s, u"EGITIM[TARIHI][TARIHI+SAATI]"_s,
      u"EGITIM_DETAY"_s, u"ENTEGRASYON"_s, u"EVRAKSABIT"_s,
      u"GIRISCIKIS[GIRISTARIHI,CIKISTARIHI,OGIRISTARIHI,OCIKISTARIHI][GIRISTARIHI+GIRISSAATI,CIKISTARIHI+CIKISSAATI,OGIRISTARIHI+OGIRISSAATI,OCIKISTARIHI+OCIKISSAATI]"_s,
      u"GOREV"_s, u"GRUP"_s, u"GRUP_ALT"_s, u"GRUP_ARA"_s, u"ICMAL"_s, u"IHBAR"_s, u"IK_BASVURU"_s,
      u"IK_BASVURU_ACIKLAMA"_s, u"IK_DURUM"_s, u"ISTEK_ONERI[TARIH][TARIH+SAAT]"_s, u"ISYERI"_s,
      u"ISYERI_KESINTI"_s, u"ISYERI_YARDIM"_s, u"KIDEM"_s, u"MAZERETTANIM"_s,
      u"OFFLINE[TARIH][TARIH+SAAT]"_s, u"OGI"_s, u"PERSONEL"_s, u"PERSONEL_AVANS"_s, u"PERSONEL_COCUK"_s,
      u"PERSONEL_DEVREDEN_SPM"_s, u"PERSONEL_EVRAK"_s, u"PERSONEL_IKRAMIYEHARCIRAH"_s,
      u"PERSONEL_KESINTI"_s, u"PERSONEL_YARDIM"_s, u"PER_GRUP"_s, u"PUANTAJ"_s, u"PUANTAJ_KESINTI"_s,
      u"PUANTAJ_YARDIM"_s, u"SINAV"_s, u"SINAV_SONUC"_s, u"SINAV_SONUC_DT"_s, u"SINAV_SORU"_s,
      u"SINAV_SORU_DT"_s, u"VARDIYASABIT"_s, u"YEMEKHANEGIRIS[GIRISTARIHI][GIRISTARIHI+GIRISSAATI]"_s,
      u"YILLIKIZIN"_s, u"YSAYAR"_s,
      u"ZIYARETCI[GELISTARIHI,GIDISTARIHI][GELISTARIHI+GELISSAATI,GIDISTARIHI+GIDISSAATI]"_s,
      u"ZIYARETCIKART"_s}},
    {u"OM"_s,
     {u"OZELALANTANIM"_s, u"OZELALANGRUP"_s, u"ADISYONBUTON"_s,
      u"ADISYONFIS[ACILISTARIHI,KAPANISTARIHI,ALARMTARIH][ACILISTARIHI+ACILISSAATI,KAPANISTARIHI+KAPANISSAATI,ALARMTARIH+ALARMSAAT]"_s,
      u"ADISYONHAREKET[TARIH,SUREBASLAMATARIHI,SUREBITISTARIHI][TARIH+SAAT,SUREBASLAMATARIHI+SUREBASLAMASAATI,SUREBITISTARIHI+SUREBITISSAATI]"_s,
      u"ADISYONHAREKETPRINT"_s, u"ADISYONODEME"_s, u"ADISYONSTOKDETAY"_s, u"ADISYON_BOLUM_ESLESME"_s,
      u"ADISYON_MUTFAK[TARIH][TARIH+SAAT]"_s,
      u"ADISYON_REZERVASYON[RZVKAYITTARIHI,RZVTARIHI][RZVKAYITTARIHI+RZVKAYITSAATI,RZVTARIHI+RZVSAATI]"_s,
      u"ADISYON_REZERVASYON_MASA"_s, u"AYAR"_s, u"BANKAHR[TARIHI][TARIHI+SAATI]"_s, u"BANKA_ADI"_s,
      u"BANKA_CEKSENET"_s, u"BANKA_HESAP"_s, u"BANKA_KK_DETAY"_s, u"BANKA_POS_DETAY"_s, u"BANKA_TATIL"_s,
      u"BANKA_TATIL_DETAY"_s, u"BARKOD_TIPI"_s, u"BASIT_URETIM"_s, u"BASIT_URETIMHR"_s, u"BEDEN_TANIM"_s,
      u"BONUS_TANIM"_s, u"CALLERID_LISTE[TARIHI][TARIHI+SAATI]"_s,
      u"CARI[KREDI_LIMIT_UYARI][KPB_KREDI_LMUYAR]"_s, u"CARIHR[TARIHI][TARIHI+SAATI]"_s,
      u"CARIHR_VALOR"_s, u"CARI_DOVIZ"_s, u"CARI_NOTLAR[TARIHI][TARIHI+SAATI]"_s, u"CARI_SERVIS"_s,
      u"CARI_YETKILI"_s, u"CARI_ZINCIR_PAZARLAMA"_s, u"CEKI_LISTESI"_s, u"CEK_SENET_DT"_s,
      u"CEK_SENET"_s, u"CEK_SENET_BORDRO[TARIHI][TARIHI+SAATI]"_s, u"CRM_CARI_LISTE"_s,
      u"CRM_CARI_LISTE_DETAY"_s, u"DEPO"_s, u"DOVIZ"_s, u"DOVIZ_BUROSU"_s,
      u"DOVIZ_HAREKET[TARIHI][TARIHI+SAATI]"_s, u"ENBOY_FORMUL_DETAY"_s, u"ENBOY_FORMUL_TANIM"_s,
      u"EVENTS"_s, u"FATURA[TARIHI][TARIHI+SAATI]"_s, u"FATURA_ASORTI"_s, u"FATURA_DISMODUL"_s,
      u"FATURA_KDV"_s, u"FATURA_KUR"_s, u"FATURA_SERINO"_s, u"FATURAFISSAYAC"_s, u"FATURAHR"_s,
      u"FINANSAL_ANALIZ"_s, u"FIRSAT"_s, u"GM_CEKSENET"_s, u"GRUP"_s, u"GRUP_ALT"_s, u"GRUP_ARA"_s,
      u"GUN_SONU"_s, u"HIZMET"_s, u"HRK_ACIKLAMA"_s,
      u"IRSALIYE[TARIHI,TRS_HEDEF_TARIHI][TARIHI+SAATI,TRS_HEDEF_TARIHI+TRS_HEDEF_SAATI]"_s,
      u"IRSALIYE_DISMODUL"_s, u"IRSALIYE_KDV"_s, u"IRSALIYE_KUR"_s, u"IRSALIYE_SERINO"_s,
      u"IRSALIYEHR"_s, u"KAMPANYA"_s, u"KAMPANYA_MUSTERI"_s, u"KASA"_s,
      u"KASAHR[TARIHI][TARIHI+SAATI]"_s, u"KREDI_KARTI"_s, u"LANG_CUSTOMIZE"_s, u"MARKA"_s, u"MASA"_s,
      u"MASA_SURE_TARIFE"_s, u"MODEL"_s,
      u"MRP_EMIRLERI[BASLAMA_TARIHI,BITIS_TARIHI][BASLAMA_TARIHI+BASLAMA_SAATI,BITIS_TARIHI+BITIS_SAATI]"_s,
      u"MRP_EMIRLERI_DETAY"_s, u"MRP_EMIRLERI_DETAY_ESLESTIRME"_s, u"MRP_EMIRLERI_EKMALIYET"_s,
      u"MRP_EMIRLERI_GANTT"_s, u"MRP_EMIRLERI_GANTT_DETAY"_s, u"MRP_EMIRLERI_GANTT_KZAMAN"_s,
      u"MRP_EMIRLERI_HURDA"_s, u"MRP_EMIRLERI_HURDA_SONUC"_s, u"MRP_EMIRLERI_IS_EMRI"_s,
      u"MRP_EMIRLERI_IS_EMRI_DETAY"_s, u"MRP_EMIRLERI_MAKINE"_s, u"MRP_EMIRLERI_MALIYET_TEMP"_s,
      u"MRP_EMIRLERI_OPERASYON"_s, u"MRP_EMIRLERI_SIPARIS_DETAY"_s,
      u"MRP_HAMMADDE_GIRIS[KONTROL_TARIHI,GELIS_TARIHI][KONTROL_TARIHI+KONTROL_SAATI,GELIS_TARIHI+GELIS_SAATI]"_s,
      u"MRP_IS_MERKEZI"_s, u"MRP_KAYIP_ZAMAN"_s, u"MRP_MAKINE"_s, u"MRP_MAKINE_BAKIM_HRK"_s,
      u"MRP_MAKINE_BAKIM_TANIM"_s, u"MRP_MAKINE_PERSONEL"_s, u"MRP_MAKINE_STOK"_s,
      u"MRP_MESAI_TAKVIMI[BASLAMA_TARIHI,BITIS_TARIHI][TARIHI+BASLAMA_SAATI,TARIHI+BITIS_SAATI]"_s,
      u"MRP_MOLA"_s, u"MRP_OPERASYON"_s, u"NOT_TANIMLARI"_s, u"ONODEME_DETAY"_s, u"ONODEME_SATIS"_s,
      u"ONODEME_TANIM"_s, u"OTEL_ACENTA"_s, u"OTEL_AYAR"_s, u"OTEL_DONEM"_s,
      u"OTEL_DONEM_EXTRA_INDIRIM"_s, u"OTEL_EXTRA_INDIRIM"_s,
      u"OTEL_FOLIOHR[KAYITTARIHI][KAYITTARIHI+KAYITSAATI]"_s, u"OTEL_GENEL"_s,
      u"OTEL_GRUP_REZERVASYON[GIRISTARIHI,CIKISTARIHI][GIRISTARIHI+GIRISSAATI,CIKISTARIHI+CIKISSAATI]"_s,
      u"OTEL_HESAP_DEPARTMAN"_s, u"OTEL_KAYIP_ESYA"_s, u"OTEL_MUSTERI"_s, u"OTEL_ODA"_s,
      u"OTEL_REZERVASYON[GIRISTARIHI,CIKISTARIHI][GIRISTARIHI+GIRISSAATI,CIKISTARIHI+CIKISSAATI]"_s,
      u"OTEL_REZERVASYON_EXTRAINDIRIM"_s, u"OTEL_REZERVASYON_MUSTERI"_s, u"OTEL_REZERVASYON_ODA"_s,
      u"OTEL_SANTRAL[BASLAMA_ZAMANI,BITIS_ZAMANI][TARIH+SAAT,BITISSAATI]"_s,
      u"OTEL_SIKAYET[TARIH,COZUMTARIHI][TARIH+SAAT,COZUMTARIHI+COZUMSAATI]"_s, u"OTEL_TARIFE"_s,
      u"RENK_TANIM"_s, u"RESOURCES"_s, u"SERI_NO"_s,
      u"SERVIS[GELIS_TARIHI,TESLIM_TARIHI][GELIS_TARIHI+GELIS_SAATI,TESLIM_TARIHI+TESLIM_SAATI]"_s,
      u"SERVIS_DISMODUL"_s,
      u"SERVIS_FIS_ISLEMLERI[BSL_TARIHI,BTS_TARIHI][BSL_TARIHI+BSL_SAATI,BTS_TARIHI+BTS_SAATI]"_s,
      u"SERVIS_FIS_PERSONEL"_s, u"SERVIS_FISDURUMU"_s, u"SERVIS_ISLEM"_s, u"SERVIS_KDV"_s,
      u"SERVIS_KUR"_s, u"SERVIS_SERINO"_s, u"SERVIS_SOZLESME"_s, u"SERVIS_SOZLESME_URUN"_s,
      u"SERVIS_URUN"_s, u"SERVISHR"_s, u"SIPARIS[TARIHI][TARIHI+SAATI]"_s, u"SIPARIS_KDV"_s,
      u"SIPARIS_KUR"_s, u"SIPARIS_SERINO"_s, u"SIPARIS_TESLIM_DETAY"_s, u"SIPARISHR"_s, u"STOK"_s,
      u"STOK_BIRIMLERI"_s, u"STOK_BLOKE"_s, u"STOK_DEPO"_s, u"STOK_FIYAT"_s, u"STOK_FIYAT_TANIM"_s,
      u"STOK_GMUHASEBE"_s, u"STOK_OZELLIK_TANIM"_s, u"STOK_OZELLIK_TANIM_DT"_s, u"STOK_PAKET"_s,
      u"STOK_PAKET_DT"_s, u"STOK_PAKET_DT_SRV"_s, u"STOK_TEDARIKCI"_s, u"STOKHR[TARIHI][TARIHI+SAATI]"_s,
      u"TAKSITHR"_s, u"TEKLIF[TARIHI][TARIHI+SAATI]"_s, u"TEKLIF_BILGI"_s, u"TEKLIF_KDV"_s,
      u"TEKLIF_KUR"_s, u"TEKLIF_ODEME"_s, u"TEKLIFHR"_s,
      u"TEKNIKDESTEK[KAYITTARIHI][KAYITTARIHI+KAYITSAATI]"_s, u"TELEFON_ADRES"_s,
      u"TUPSU[TARIHI,TESLIM_TARIHI][TARIHI+SAATI,TESLIM_TARIHI+TESLIM_SAATI]"_s, u"TUPSU_DEGISIM"_s,
      u"TUPSU_DT[STOKKODU][STOK_KODU]"_s, u"TUPSU_STOK_ESLESTIRME"_s, u"VADEORANLARI"_s,
      u"ZORUNLU_ALANLAR"_s}},
    {u"GM"_s,
     {u"ACIKLAMA"_s, u"AYAR"_s, u"BEYANNAMELER"_s, u"BUTCE"_s, u"BUTCE_DETAY"_s, u"DEMIRBAS"_s,
      u"DEMIRBAS_DONEM"_s, u"DEMIRBAS_YIL"_s, u"FIRMA_KAYIT"_s, u"FIS_TIPI"_s, u"FORMUL"_s,
      u"HESAP_PLANI"_s, u"KDV_TANIM"_s, u"RAPORLAR"_s, u"TEMP_YEVMIYE"_s, u"TEMP_YEVMIYEHR"_s,
      u"YANSITMA"_s, u"YANSITMA_DT"_s, u"YEVMIYE"_s, u"YEVMIYEHR"_s}},
    {u"IM"_s,
     {u"ACIKLAMA"_s, u"AYAR"_s, u"BEYANNAMELER"_s, u"DEMIRBAS"_s, u"DEMIRBAS_DONEM"_s, u"DEMIRBAS_YIL"_s,
      u"DS_ENVANTER"_s, u"HAREKET"_s, u"HESAP_OZETI"_s, u"HESAP_PLANI"_s, u"KDV_TANIM"_s}},
    {u"D2"_s,
     {u"DOSYA"_s}},
    {u"SRK"_s,
     {u"SIRKET"_s, u"SIRKET_YIL"_s, u"SUBE"_s, u"PERSONEL_YETKI"_s}},
    {u"SRK_GENEL"_s,
     {u"ALTPERSONEL"_s, u"BORDRO_KOD"_s, u"CLIENTS"_s, u"CRM_YETKI"_s, u"MUHASEBECI"_s, u"PERSONEL"_s,
      u"PERSONEL_SIRKET"_s}},
    {u"D1"_s,
     {u"DOSYA"_s}},
    };
    // The reference stays valid after the call because the list is static.
    return lists;
}

// Keeps the order of the lines in the list, so a reordering there changes the order in which
// callers see the tables. An unknown kind yields an empty list, not an error.
QList<NkUpgradeEntry> nkUpgradeEntries(const QString &kind)
{
    QList<NkUpgradeEntry> entries;
    for (const auto &[name, lines] : nkUpgradeTableLists()) {
        // The whole name is compared with regard to case, so "SRK" does not also bring in the
        // lines of "SRK_GENEL", and "om" finds nothing.
        if (name != kind)
            continue;
        // The test must come before the parsing, because Parse has no notion of a comment and
        // would make a table name of the line. The slashes count only at the very start; a blank
        // before them would let the line through.
        for (const QString &line : lines)
            if (!line.startsWith(u"//"_s))
                entries << NkUpgradeEntry::Parse(line);
    }
    return entries;
}

// The first LIMIT line decides, even when its value is unusable: with "LIMIT=0" followed by
// "LIMIT=50" the result is 100. The result is therefore at least 1, and a caller can use it as a
// batch size without testing for zero.
int nkUpgradeLimit(const QString &programFolder)
{
    QStringList lines;
    // A file that can't be read is no failure of the upgrade; the default applies.
    if (!nkReadTextLinesUtf8OrAnsi(QDir(programFolder).filePath(u"UpgLimit.txt"_s), lines))
        return 100;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // The name is what stands before the first "=", without surrounding blanks and regardless
        // of case, so " limit = 250" counts while "LIMIT2=250" is passed over like a line with no
        // "=" at all.
        if (equals < 0 || line.left(equals).trimmed().compare(u"LIMIT"_s, Qt::CaseInsensitive) != 0)
            continue;
        bool number = false;
        // Everything after the first "=" has to be one whole number. Trailing text as in "250
        // rows", or a number too large for an int, leaves the flag false and leads to the default.
        const int limit = line.mid(equals + 1).trimmed().toInt(&number);
        return number && limit > 0 ? limit : 100;
    }
    // Reached when the file was read but has no LIMIT line.
    return 100;
}
