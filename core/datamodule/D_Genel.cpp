// Components of the data module, their persistent fields and the shared steps
// of the handlers.
#include "core/datamodule/D_Genel.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_GenelOfflineTriggerSource.h"
#include "core/datamodule/DatabaseCreationService.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/genel/NkGenelCmp.h"

#include <QPointer>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool SilmeOnayIste = true;

namespace {

// A QPointer becomes null by itself when the module is destroyed, so First() returns no dangling
// pointer. Only the constructor sets it: a second module still alive at that moment does not move
// up.
QPointer<TD_Genel> firstModule;

// Field lists as "NAME TYPE[size][!]" items separated by ";": L 64-bit integer,
// I 32-bit integer, H 16-bit integer, S text of size characters, T time stamp,
// M memo, B boolean; "!" marks a required field, a leading "=" a calculated one.
// Key fields (BLKODU, BLCLIENTKODU) are required and mark the updating key.
void declareFields(NkDataSet &dataSet, const char *spec)
{
    // The captures are the "=", the name, the type letter, the size and the "!". "SIRKETKODU S20!"
    // gives an empty first capture, then SIRKETKODU, S, 20 and "!".
    static const QRegularExpression item(uR"(^\s*(=?)(\w+)\s+([LIHSTMB])(\d*)(!?)\s*$)"_s);
    for (const QString &part : QString::fromLatin1(spec).split(u';', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = item.match(part);
        // A mistyped item stops the module's construction here instead of leaving a dataset short
        // of a field.
        if (!match.hasMatch())
            throw NkError(u"Bad field declaration \"%1\" of %2"_s.arg(part, dataSet.objectName()));
        // S has no case of its own below and keeps this default; the pattern lets no other
        // unlisted letter through.
        NkDataType type = NkDataType::String;
        switch (match.captured(3).at(0).unicode()) {
        case 'L': type = NkDataType::LargeInt; break;
        case 'I': type = NkDataType::Integer; break;
        case 'H': type = NkDataType::SmallInt; break;
        case 'T': type = NkDataType::DateTime; break;
        case 'M': type = NkDataType::Memo; break;
        case 'B': type = NkDataType::Boolean; break;
        default: break;
        }
        const QString name = match.captured(2);
        // An item without a size captures an empty string, which toInt turns into 0: "BLKODU L" is
        // created with size 0, "KISA_ADI S30" with 30.
        NkField &field = dataSet.CreateField(name, type, match.captured(4).toInt(),
                                             match.captured(1).isEmpty() ? NkFieldKind::Data
                                                                         : NkFieldKind::Calculated);
        // The whole name is compared, so BLMASKODU or BLPERSONELKODU do not count as keys and are
        // required only if their item carries a "!".
        const bool key = name == u"BLKODU" || name == u"BLCLIENTKODU";
        field.Required = key || !match.captured(5).isEmpty();
        if (key)
            field.ProviderFlags |= pfInKey;
    }
}

// The adjoining literals form one string, so each line but the last needs its closing ";". Without
// it two items would run together and declareFields would reject them.
const char SirketAlanlari[] =
    "BLKODU L; SIRKETKODU S20!; KISA_ADI S30; TICARI_UNVANI S100; YETKILISI S50; VERGI_DAIRESI S30;"
    "VERGI_NO S50; VERGI_DAIRE_KODU S10; KURULUS_TARIHI T; KAYIT_TARIHI T; TEL1 S20; TEL2 S20; TEL3 S20;"
    "FAX S20; ADRES1 S50; ADRES2 S50; ADRES3 S50; ILI S20; ILCESI S20; NOT1 S100; NOT2 S100; NOT3 S100;"
    "BANKA1 S50; BANKA2 S50; BANKA3 S50; EMAIL S50; WEB S100; TC_KIMLIK_NO S20; CUZDAN_SERI S10;"
    "CUZDAN_SERI_NO S10; ADI S20; SOYADI S20; BABA_ADI S20; ANA_ADI S20; DOGUM_YERI S20; DOGUM_TARIHI T;"
    "MEDENI_HALI H; DINI S10; CILT_NO S10; AILE_SIRANO S10; SIRA_NO S10; VERILDIGI_YER S20;"
    "VERILIS_NEDENI S30; MAH_KOY S20; NUFUS_IL S15; NUFUS_ILCE S15; MUHASEBECI S40; MUH_TIPI H;"
    "VERIYOLU_KUL H; VERIYOLU S100; TICARI_SICIL_NO S20; YETKILI_CEPTEL_1 S20; YETKILI_CEPTEL_2 S20;"
    "YETKILI_CEPTEL_3 S20; OZELKODU S50; SUBE_ORTAK_CARI H; SUBE_ORTAK_DOVIZHR H; RAPOR_DIZINI S100;"
    "OFFLINE_KULLAN H; OTOMATIK_MAIL_GONDER H; OTOMATIK_SMS_GONDER H; MAIL_SUNUCUSU S50; MAIL_ADRESI S50;"
    "MAIL_KUL_ADI S50; MAIL_KUL_PAROLASI S50; MAIL_PORT H; FC_SUNUCU_ADI S150; FC_KULLANICI_ADI S20;"
    "FC_KULLANICI_PAROLA S32; FC_GONDERIM_SAATI T; FC_GONDERIM_ARALIGI H; FC_SONGOND_ZAMANI T; AKTIF H;"
    "EFATURA_KULLAN H; MAIL_SSL H; ADR_BINA_NO S10; ADR_KAPI_NO S10; ADR_CADDE S25; ADR_DIGER S120;"
    "POSTA_KODU S10; NACE_KODU S6; EDEFTER_DBADMIN_ADISOYADI S41; EDEFTER_BASLANGIC_YIL H;"
    "EDEFTER_BASLANGIC_AY H; EDEFTER_KULLAN H; SIRKET_TIPI H; EDEFTER_SUBEKODU S4; EDEFTER_SUBEADI S30;"
    "MAIL_GORUNTUADI S60; EARSIV_KULLAN H; OFFLINE_STOKRESIM H; YNOKC_KULLAN H";
const char YilAlanlari[] = "BLKODU L; BLMASKODU L; CALISMA_YILI I; =YOL S150";
const char PersonelAlanlari[] =
    "BLKODU L; OZEL_KODU S20; ADI S20; SOYADI S20; BABA_ADI S20; DOGUM_YERI S20; DOGUM_TARIHI T;"
    "SICIL_NO S20; TELEFONU S20; CEP_TEL S20; E_MAIL S60; USERNAME S20!; USERPWD S32!; BANKA_ADI S40;"
    "BANKA_NO S20; ADRESI S120; ACIKLAMA1 S60; ACIKLAMA2 S60; ACIKLAMA3 S60; =ADISOYADI S50;"
    "=YETKI_CAPTION S100; AKTIF H; TERMINALLER M";
// Being a key name, BLCLIENTKODU comes out of declareFields as required. The constructor lifts
// that for ClientAccess_Ds afterwards, while the pfInKey flag stays.
const char ClientAlanlari[] = "BLCLIENTKODU L; CLIENTID S50; PROGRAM S25";
// A narrower view of SIRKET for SirketYetki_Q: three of the columns in SirketAlanlari and a
// calculated caption.
const char SirketYetkiAlanlari[] = "BLKODU L; SIRKETKODU S20; KISA_ADI S30; =YETKI_CAPTION S100";
const char PersonelYetkiAlanlari[] =
    "BLKODU L; BLPERSONELKODU L; BLSIRKETKODU L; YETKILER M; EK_YETKILER M; CALISMA_YILI_YETKISI S200;"
    "CARI_FILTRE_SAYISI I; STOK_FILTRE_SAYISI I";
const char MuhasebeciAlanlari[] =
    "BLKODU L; ADI_SOYADI S40; VERGI_NO S10; TC_KIMLIK_NO S11; EMAIL S100; TICARI_SICIL_NO S20;"
    "TELEFON S20; MUHASEBECI_TIPI H; ADRESI S160; ADR_BINA_NO S10; ADR_KAPI_NO S10; ADR_CADDE S25;"
    "ADR_DIGER S120; ADR_ILI S20; POSTA_KODU S10; SOZLESME_TIPI S30; SOZLESME_TARIHI T; SOZLESME_NO S20;"
    "FAX S20";
// BLSRKODU needs its "!" because it is not one of the key names; it is also the column Sube_Ds is
// filtered by.
const char SubeAlanlari[] =
    "BLKODU L; BLSRKODU L!; SUBE_KODU S30; SUBE_ADI S100; YETKILISI S50; KULLANICILAR M; TERMINALLER M;"
    "ADRESI S150; ILI S20; ILCESI S20; TEL1 S20; TEL2 S20; FAX S20; YNOKC_KULLAN H";
const char AltPersonelAlanlari[] = "BLKODU L; BLPERSONELKODU L; BLALTPERSONELKODU L";
// AltPersonelAlanlari with three more columns, for the dataset that is bound to a data source; the
// one with the shorter list has none.
const char AltPersonelGorunumAlanlari[] =
    "BLKODU L; BLPERSONELKODU L; BLALTPERSONELKODU L; ADI S20; SOYADI S20; SICIL_NO S20";
const char CrmYetkiAlanlari[] =
    "BLKODU L; BLPERSONELKODU L; BLALTPERSONELKODU L; GORME H; EKLEME H; DUZENLEME H; SILME H";
// Extends CrmYetkiAlanlari in the same way, and adds four calculated Boolean fields beside the
// 16-bit rights columns.
const char CrmYetkiGorunumAlanlari[] =
    "BLKODU L; BLPERSONELKODU L; BLALTPERSONELKODU L; GORME H; EKLEME H; DUZENLEME H; SILME H; ADI S20;"
    "SOYADI S20; SICIL_NO S20; =GORME_STR B; =EKLEME_STR B; =DUZENLEME_STR B; =SILME_STR B";
const char AyarAlanlari[] =
    "BLKODU L; YETKI_BLOB M; OTOMATIK_MAIL_GONDER H; OTOMATIK_SMS_GONDER H; MAILSMS_INTERVAL I;"
    "MAILGOND_SAYISI I; SMM_FATURANO_BASSAYI H; SMM_ODEME_KODU S3; OFFLINE_VERIGOND_SURESI I;"
    "SMS_BASLAMA_SAATI T; SMS_BITIS_SAATI T; PAROLA_HATIRLAMAYA_IZIN_VER H; OFFLINE_OTM_VERIALMA H;"
    "OFFLINE_OTM_TABLOLAR M; SMSLI_LOGIN H";

// The owner deletes the object through QObject's parent link, so no caller frees it. The name set
// here is what declareFields puts in its error to tell which dataset was at fault.
template <typename T> T *named(QObject *owner, const char *name)
{
    auto *object = new T(owner);
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

} // namespace

// The component pointers are const, so they are all created in the initializer list; the body then
// binds, fills and wires them. Being children of the module, they are deleted by QObject's
// destructor, after the module's own members, so the database service goes before the connections
// it was built on.
TD_Genel::TD_Genel(QObject *owner)
    : QObject(owner),
      Sirket_DB(named<TNkAdConnection>(this, "Sirket_DB")),
      MSSQL_MAS(named<TNkAdConnection>(this, "MSSQL_MAS")),
      GConnection(named<TNkAdConnection>(this, "GConnection")),
      Genel_Q(named<TNkAdQuery>(this, "Genel_Q")),
      Genel_Sql(named<TNkAdQuery>(this, "Genel_Sql")),
      Sirket_Ds(named<TNkAdQuery>(this, "Sirket_Ds")),
      Yil_Ds(named<TNkAdQuery>(this, "Yil_Ds")),
      Personel_Ds(named<TNkAdQuery>(this, "Personel_Ds")),
      ClientAccess_Ds(named<TNkAdQuery>(this, "ClientAccess_Ds")),
      SirketYetki_Q(named<TNkAdQuery>(this, "SirketYetki_Q")),
      PersonelYetki_Ds(named<TNkAdQuery>(this, "PersonelYetki_Ds")),
      Muhasebeci_Ds(named<TNkAdQuery>(this, "Muhasebeci_Ds")),
      Sube_Ds(named<TNkAdQuery>(this, "Sube_Ds")),
      AltPersonel_Ds(named<TNkAdQuery>(this, "AltPersonel_Ds")),
      AltPersonel_Q(named<TNkAdQuery>(this, "AltPersonel_Q")),
      CrmYetki_DS(named<TNkAdQuery>(this, "CrmYetki_DS")),
      CRMYetki_Q(named<TNkAdQuery>(this, "CRMYetki_Q")),
      Ayar_Ds(named<TNkAdQuery>(this, "Ayar_Ds")),
      Sirket_S(named<NkDataSource>(this, "Sirket_S")),
      Yil_S(named<NkDataSource>(this, "Yil_S")),
      Personel_S(named<NkDataSource>(this, "Personel_S")),
      SirketYetki_S(named<NkDataSource>(this, "SirketYetki_S")),
      PersonelYetki_S(named<NkDataSource>(this, "PersonelYetki_S")),
      Muhasebeci_S(named<NkDataSource>(this, "Muhasebeci_S")),
      AltPersonel_S(named<NkDataSource>(this, "AltPersonel_S")),
      Sube_S(named<NkDataSource>(this, "Sube_S")),
      Ayar_S(named<NkDataSource>(this, "Ayar_S")),
      CRMYetki_S(named<NkDataSource>(this, "CRMYetki_S"))
{
    // Later modules work on their own components but do not replace the one First() returns.
    if (!firstModule)
        firstModule = this;

    struct Binding
    {
        TNkAdQuery *dataSet;
        const char *sql;
        const char *fields;
        bool cached;
        // Null for a dataset without a data source; the loop then skips the link.
        NkDataSource *source;
    };
    // A dataset added to the module needs a row here to get its connection, statement, caching
    // mode and fields. Genel_Q and Genel_Sql have no row because they are given only the
    // connection, after the loop.
    const Binding bindings[] = {
        {Sirket_Ds, "select * from SIRKET", SirketAlanlari, true, Sirket_S},
        {Yil_Ds, "select * from SIRKET_YIL", YilAlanlari, true, Yil_S},
        {Personel_Ds, "select * from PERSONEL", PersonelAlanlari, true, Personel_S},
        {ClientAccess_Ds, "select * from CLIENTS", ClientAlanlari, true, nullptr},
        {SirketYetki_Q, "select * from SIRKET", SirketYetkiAlanlari, false, SirketYetki_S},
        {PersonelYetki_Ds, "select * from PERSONEL_YETKI", PersonelYetkiAlanlari, true, PersonelYetki_S},
        {Muhasebeci_Ds, "SELECT * FROM MUHASEBECI", MuhasebeciAlanlari, true, Muhasebeci_S},
        {Sube_Ds, "SELECT * FROM SUBE WHERE BLSRKODU=:PARAM1", SubeAlanlari, true, Sube_S},
        {AltPersonel_Ds, "select * from ALTPERSONEL", AltPersonelAlanlari, false, nullptr},
        {AltPersonel_Q, "SELECT * FROM ALTPERSONEL", AltPersonelGorunumAlanlari, false, AltPersonel_S},
        {CrmYetki_DS, "select * from CRM_YETKI", CrmYetkiAlanlari, false, nullptr},
        {CRMYetki_Q, "SELECT * FROM CRM_YETKI", CrmYetkiGorunumAlanlari, false, CRMYetki_S},
        {Ayar_Ds, "SELECT * FROM AYAR", AyarAlanlari, false, Ayar_S},
    };
    for (const Binding &binding : bindings) {
        binding.dataSet->SetConnection(Sirket_DB);
        binding.dataSet->SetSQL(QString::fromLatin1(binding.sql));
        binding.dataSet->SetCachedUpdates(binding.cached);
        declareFields(*binding.dataSet, binding.fields);
        if (binding.source)
            binding.source->SetDataSet(binding.dataSet);
    }
    // the gateway caches terminal rows without keys; the flush draws them
    ClientAccess_Ds->FieldByName(u"BLCLIENTKODU"_s).Required = false;
    Genel_Q->SetConnection(Sirket_DB);
    Genel_Sql->SetConnection(Sirket_DB);
    // PARAM1 comes from the statement the loop has set, so this has to follow it. The type matches
    // BLSRKODU, which is declared as a 64-bit integer.
    Sube_Ds->ParamByName(u"PARAM1"_s).SetDataType(NkDataType::LargeInt);

    // The module owns the service, while VeritabaniIslemleri is only a plain pointer to it. A
    // replacement put there is not deleted by the module, and the module's own service lives on
    // unused beside it.
    m_veritabaniServisi = std::make_unique<NkDatabaseCreationService>(*Sirket_DB, *MSSQL_MAS);
    VeritabaniIslemleri = m_veritabaniServisi.get();

    wireConnection();
    wireSirket();
    wireSirketSil();
    wireYil();
    wirePersonel();
    wireYetki();
    wireSube();
    wireMuhasebeci();
    wireAyar();
    // The lambda holds the module's address, so a copy of it must not be called after the module
    // is gone. The source exists for the one call only. The leading :: picks the free function;
    // without it the name would mean this member, which takes a single argument.
    OfflineTriggerAyarla = [this](qint64 sirketBlKodu) {
        TD_GenelOfflineTriggerSource source(*this);
        ::OfflineTriggerAyarla(sirketBlKodu, source);
    };
}

TD_Genel::~TD_Genel()
{
    // the terminal rows are written while the datasets still live
    Sirket_DB->Close();
}

TD_Genel *TD_Genel::First()
{
    return firstModule;
}

TD_Genel *D_Genel()
{
    return TD_Genel::First();
}

// Looks for a line equal to the code, with the spaces around both removed and case ignored. With
// the lines "A1" and "A10", the code "a1" matches the first, while "A" matches neither, since part
// of a line is not enough.
bool TD_Genel::YetkiVar(const QString &yetkiler, const QString &yetkiKodu)
{
    // Without this test a blank code would equal any empty line, such as the one after a closing
    // line break, and the right would be granted.
    if (yetkiKodu.trimmed().isEmpty())
        return false;
    // "\r\n" is tried first so that it counts as one break; as two it would add an empty line
    // after each right.
    static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
    const QStringList lines = yetkiler.split(lineEnd);
    return std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
        return line.trimmed().compare(yetkiKodu.trimmed(), Qt::CaseInsensitive) == 0;
    });
}

// ---- Shared steps of the handlers

void TD_Genel::zorunlu(bool bos, const QString &baslik, QObject *kontrol, bool baslikCevir)
{
    // Called whether or not the field is empty; the flag goes along as the condition. With
    // baslikCevir false the heading is shown as given, for a text that should not go through
    // translation.
    NkGenelCmp()->MesajBilgiExitB(bos,
                                  DilCevir(u"Eksik/Geçersiz bilgi girişi : "_s)
                                      + (baslikCevir ? DilCevir(baslik) : baslik),
                                  kontrol);
}

void TD_Genel::silmeOnayi()
{
    // Returns only on the answer 6; any other raises NkAbort, so the steps after this call do not
    // run. SilmeOnayIste is not consulted here.
    if (NkGenelCmp()->MesajGosterONAY(0, 256) != 6)
        throw NkAbort();
}

// Passes all the datasets, and the statements if there are any, to a single TrsCommitA call on the
// company connection. Without statements the vector of lists stays empty rather than holding a
// null pointer.
void TD_Genel::commit(std::initializer_list<NkDataSet *> dataSets, QStringList *statements)
{
    std::vector<TNkGenelCmp::StatementList *> lists;
    if (statements)
        lists.push_back(statements);
    NkGenelCmp()->TrsCommitA(Sirket_DB, std::vector<NkDataSet *>(dataSets), lists, false, true);
}

// A deletion that cannot be saved is taken back: left in the change log it
// would go through with the next save of any other row.
void TD_Genel::silmeyiKaydet(NkDataSet *dataSet)
{
    try {
        commit({dataSet});
    } catch (...) {
        dataSet->CancelUpdates();
        // The bare throw passes on the same exception with its type, so an NkAbort still arrives
        // as one and an NkError keeps its message.
        throw;
    }
}

void TD_Genel::anahtarVer(NkDataSet *dataSet, const QString &alan, const QString &generator)
{
    NkField &field = dataSet->FieldByName(alan);
    // A key that is already set is kept, so saving a row again neither renumbers it nor draws
    // another value from the generator.
    if (field.IsNull())
        field.SetAsLargeInt(NkGenelCmp()->DrawKey(Sirket_DB, generator, 1));
}

bool TD_Genel::sirketVar() const
{
    // Active is tested first, so a closed dataset answers false without being asked whether it is
    // empty.
    return Sirket_Ds->Active() && !Sirket_Ds->IsEmpty();
}

qint64 TD_Genel::sirketBlKodu() const
{
    // Gives 0 while the dataset is closed. OfflineTriggerAyarla takes 0 to mean all companies, so
    // a caller that wants one company has to check for 0 before handing the value on.
    return Sirket_Ds->Active() ? Sirket_Ds->FieldByName(u"BLKODU"_s).AsLargeInt() : 0;
}
