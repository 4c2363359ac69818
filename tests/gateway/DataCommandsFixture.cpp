#include "tests/gateway/DataCommandsFixture.h"

#include "core/db/NkAdConnection.h"
#include "core/text/NkTextEncodings.h"
#include "tests/gateway/DataServiceErpYear.h"
#include "tests/support/TestCreation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

CommandsServerFolder::CommandsServerFolder()
{
    openFolderToServer(path, path);
}

QStringList commandCompanies(const QString &folder)
{
    const QString crlf = u"ASCII_CHAR(13) || ASCII_CHAR(10)"_s;
    return {
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU) "
        "VALUES (1, 'ABC', 'Abc', 1, 1, '%1')"_s.arg(folder),
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (1, 1, 'MERKEZ', NULL)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (2, 1, 'DEPO', '|ALI|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (3, 1, 'UZAK', '|ALIX|')"_s,
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (7, 'ALI', '%1', 1)"_s.arg(
            NkText::Md5Metni(u"parola"_s)),
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (8, 'ALIX', '%1', 1)"_s.arg(
            NkText::Md5Metni(u"parola"_s)),
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (9, 'VELI', '%1', 1)"_s.arg(
            NkText::Md5Metni(u"parola"_s)),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER, EK_YETKILER) "
        "VALUES (1, 7, 1, 'PO' || %1, NULL)"_s.arg(crlf),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER, CALISMA_YILI_YETKISI, "
        "EK_YETKILER) VALUES (2, 8, 1, 'PO' || %1, '2024', '<[CARI_YETKI]>' || %1 || ' AND CARIKODU<>''C3''' || %1 "
        "|| '</[CARI_YETKI]>')"_s.arg(crlf),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (3, 9, 1, 'POS')"_s,
    };
}


const QStringList commandErpRows{
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU, DOVIZ_BIRIMI, KAYIT_TARIHI) VALUES (1, 'C1', 'Bir ]]> <x>', 'MERKEZ', 'USD', '2024-01-10')"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU, KAYIT_TARIHI) VALUES (2, 'C2', 'İki', 'DEPO', '2024-03-10')"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (3, 'C3', NULL, 'UZAK')"_s,
    u"INSERT INTO DOVIZ (BLKODU, DOVIZ_BIRIMI, DOVIZ_SIMGESI) VALUES (1, 'Dolar', 'USD')"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) VALUES (1, 'K1', 'MERKEZ', 1, NULL)"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) VALUES (2, 'K2', 'MERKEZ', 1, '|ALIX|')"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) VALUES (3, 'K3', 'DEPO', 1, '|ALI|')"_s,
    u"INSERT INTO DEPO (BLKODU, DEPO_ADI, SUBE_KODU, KULLANICILAR) VALUES (1, 'D1', 'MERKEZ', NULL)"_s,
    u"INSERT INTO DEPO (BLKODU, DEPO_ADI, SUBE_KODU, KULLANICILAR) VALUES (2, 'D2', 'MERKEZ', '|ALIX|')"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, SILINDI, SUBE_KODU) VALUES (1, 1, '2024-01-05', 100, 30, 0, 'MERKEZ')"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, SILINDI, SUBE_KODU) VALUES (2, 2, '2024-02-05', 0, 40, 0, 'DEPO')"_s,
    u"INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI, SUBE_KODU) VALUES (1, 'S1', 'Vida', 'MERKEZ')"_s,
    u"INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI, SUBE_KODU) VALUES (2, 'S2', 'Somun', 'DEPO')"_s,
    u"INSERT INTO STOK_FIYAT (BLKODU, BLSTKODU, HESAP, ALIS_SATIS, FIYAT_NO, FIYATI) VALUES (1, 1, 'TL', '2', 1, 12.5)"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_CMIK, KPB_GTUT, SILINDI, SUBE_KODU, DEPO_ADI) VALUES (1, 1, '2024-01-02', 10, 0, 50, 0, 'MERKEZ', 'D1')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_CMIK, KPB_GTUT, SILINDI, SUBE_KODU, DEPO_ADI) VALUES (2, 1, '2024-03-02', 0, 4, 0, 0, 'MERKEZ', 'D1')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_CMIK, KPB_GTUT, SILINDI, SUBE_KODU, DEPO_ADI) VALUES (3, 2, '2024-02-10', 5, 0, 20, 0, 'MERKEZ', 'D2')"_s,
    u"INSERT INTO FATURA (BLKODU, BLCRKODU, FATURA_NO, TARIHI, FATURA_DURUMU, IPTAL, SILINDI, TOPLAM_ARA_KPB, DOVIZ_KULLAN, SUBE_KODU) VALUES (1, 1, 'F1', '2024-04-01', 1, 0, 0, 100, '0', 'MERKEZ')"_s,
    u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, MIKTARI) VALUES (1, 1, 1, 2)"_s,
    u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, MIKTARI) VALUES (2, 1, 2, 3)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, SILINDI, DOVIZ_KULLAN, KPBDVZ, SUBE_KODU) VALUES (1, 'K1', '2024-05-01', 50, 0, 0, 0, 1, 'MERKEZ')"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, SILINDI, DOVIZ_KULLAN, KPBDVZ, SUBE_KODU) VALUES (2, 'K3', '2024-06-01', 0, 20, 0, 0, 1, 'DEPO')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, EVRAK_DURUMU, VADESI, KALAN_TUTAR, TEMINAT_MI, KPBDVZ, SUBE_KODU) VALUES (1, 11, '2024-06-01', 75, '0', '1', 'MERKEZ')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, SUBE_KODU) VALUES (1, 1, 'MERKEZ')"_s,
    u"INSERT INTO SERI_NO (BLKODU, BLSTKODU, SERINO, DEPO_ADI, ISLEM_TURU, TARIHI, MIKTARI, SILINDI, SUBE_KODU) VALUES (1, 1, 'SN1', 'D1', 1, '2024-01-02', 1, 0, 'MERKEZ')"_s,
    u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI, POS_KULLAN, SUBE_KODU) VALUES (1, 'Banka', '1', 'MERKEZ')"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_NO, TANIMI, HESAP_TURU) VALUES (1, 1, 'H1', 'Vadesiz', 'TL')"_s,
    u"INSERT INTO BANKA_POS_DETAY (BLKODU, BLMASKODU, BAGLI_HESAPNO, POS_ADI) VALUES (1, 1, 'H1', 'Pos')"_s,
    u"INSERT INTO OTEL_ACENTA (BLKODU, KISA_ADI, ADI) VALUES (1, 'AC', 'Acenta')"_s,
    u"INSERT INTO OTEL_MUSTERI (BLKODU, ADI, SOYADI) VALUES (1, 'Ayşe', 'Kaya')"_s,
    u"INSERT INTO OTEL_ODA (BLKODU, ODAADI) VALUES (1, '101')"_s,
    u"INSERT INTO OTEL_REZERVASYON (BLKODU, DURUMU, SUBE_KODU, GIRISTARIHI, CIKISTARIHI, BLACENTAKODU) VALUES (1, 3, 'MERKEZ', '2024-07-01', '2024-07-03', 1)"_s,
    u"INSERT INTO OTEL_REZERVASYON_MUSTERI (BLKODU, BLREZERVASYONKODU, BLMUSTERIKODU) VALUES (1, 1, 1)"_s,
    u"INSERT INTO OTEL_REZERVASYON_ODA (BLKODU, BLREZERVASYONKODU, BLODAKODU) VALUES (1, 1, 1)"_s,
};


Reply parseReply(const QString &text)
{
    Reply reply;
    if (text.startsWith(u"ERROR"_s)) {
        reply.error = text;
        return reply;
    }
    reply.text = text;
    reply.lines = text.split(u"\r\n"_s);
    QXmlStreamReader xml(text);
    int depth = 0;
    bool inTable = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QString name = xml.name().toString();
            if (name == u"table"_s)
                inTable = true;
            else if (inTable && name == u"row"_s)
                reply.rows.append(QMap<QString, QString>());
            else if (inTable && depth == 4)
                reply.rows.last()[name] = xml.readElementText(), --depth;
            else if (name == u"fieldName"_s)
                reply.fieldNames << xml.readElementText(), --depth;
            else if (name == u"fieldText"_s)
                reply.fieldTexts << xml.readElementText(), --depth;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"table"_s)
                inTable = false;
        }
    }
    if (xml.hasError())
        reply.error = xml.errorString() + u"\n"_s + text;
    return reply;
}


QStringList column(const CommandRows &rows, const QString &name)
{
    QStringList values;
    for (const auto &row : rows)
        values << row.value(name);
    return values;
}


QStringList attachments(TNkAdConnection &connection)
{
    connection.Open();
    QSqlQuery query(connection.Database());
    if (!query.exec(u"SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                    "AND MON$SYSTEM_FLAG = 0 ORDER BY 1"_s))
        return {u"failed: "_s + query.lastError().text()};
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

CommandsFixture::CommandsFixture(const TestCharSet &companyCharSet)
    : f({}, true, companyCharSet)
{
    // the year's connection goes at once: the service's attachments are counted
    dataServiceErpYear(f, data.path, commandCompanies(data.path),
                       commandErpRows
                           + QStringList{u"DELETE FROM AYAR"_s,
                                         u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI, PARA_BIRIMI, PARA_HASSASIYETI, "
                                         "DOVIZ_HASSASIYET, DOVIZ_KULLAN, CARIHR_ISTURU_1) VALUES (1, 'TL', "
                                         "'Lira', 2, 2, 0, 'Özel')"_s});
}

QString CommandsFixture::token(const QString &user) const
{
    return user == u"admin"_s ? f.adminLogin() : f.login(user, NkText::Md5Metni(u"parola"_s));
}

Reply CommandsFixture::ask(const QString &user, const QString &command, const QString &extra) const
{
    return parseReply(f.ask(u"command=%1&tPwd=%2&sirketKodu=ABC&calismaYili=2024"_s.arg(command, token(user)) + extra));
}

QStringList CommandsFixture::direct(const QString &sql) const
{
    auto year = TestDatabase::connectionTo(yearFile);
    year->Open();
    QStringList values;
    QSqlQuery query(year->Database());
    if (!query.exec(sql))
        return {u"failed: "_s + query.lastError().text()};
    while (query.next())
        values << query.value(0).toString();
    return values;
}
