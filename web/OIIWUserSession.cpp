/*
 * Builds and tears down what one browser session owns: its database connections, its queries, its
 * general component and its copy of ayar.ini. The constructor takes a copied main state, passes
 * the database settings to the component and, if the main company connection was up, opens the
 * session's own one and binds the log-in queries to it. The other connections are created closed.
 * Request code reaches the object through Current(), and the precision formats can be filled once
 * the AYAR query is open.
 */
#include "web/OIIWUserSession.h"

#include "core/databases/DatabaseHolders.h"
#include "core/files/IniFile.h"
#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "core/files/IniFile.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "web/OIIWLog.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Splits at the first equals sign, so A=b=c gives the name A and the value b=c. Lines without one,
// or starting with one, are skipped, and a repeated name keeps its last value. Just the ends of
// the line are trimmed: blanks next to the equals sign stay in the name or the value. A file that
// can't be opened gives an empty map, the same as an empty file.
QMap<QString, QString> nkAyarDosyasiOku(const QString &path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype at = line.indexOf(u'=');
        if (at > 0)
            values.insert(line.left(at), line.mid(at + 1));
    }
    return values;
}

namespace {

// The company-year AYAR row's columns the pages read, declared so that they
// take their kinds (and widen on a Unicode database) before the query opens.
void ayarAlanlari(TNkAdQuery &query)
{
    struct Alan
    {
        const char16_t *name;
        NkDataType type;
    };
    constexpr NkDataType S = NkDataType::String, I = NkDataType::SmallInt, F = NkDataType::Float;
    // The names must match the table's columns letter for letter, including uneven spellings such
    // as KUR_HASSIYETI and DOVIZ_HASSASIYET, which HassasiyetleriAl asks for by the same text.
    static constexpr Alan alanlar[] = {
        {u"BLKODU", NkDataType::LargeInt}, {u"CARI_OTO_NUMARA", I}, {u"PARA_BIRIMI", S}, {u"PARA_SIMGESI", S},
        {u"PARA_HASSASIYETI", I}, {u"PARA_KUCUK_BIRIMI", S}, {u"PARA_KUCUK_SIMGE", S}, {u"PARA_ORAN", I},
        {u"KUR_HASSIYETI", I}, {u"DOVIZ_KULLAN", I}, {u"DOVIZ_BIRIMI", S}, {u"DOVIZ_HASSASIYET", I},
        {u"DOVIZ_ISLEMI_1", I}, {u"DOVIZ_ISLEMI_2", I}, {u"DOVIZ_ISLEMI_3", I}, {u"DOVIZ_ISLEMI_4", I},
        {u"DOVIZ_KUR_DOWNLOAD", I}, {u"DOVIZ_KUR_EFEKTIF", I}, {u"STOK_FIYAT_HASSASIYETI", I},
        {u"MIKTAR_HASSASIYETI", I}, {u"BIRIM2_HASSASIYETI", I}, {u"ASP_KDV_DURUMU", I}, {u"ASP_KDV_ORANI", F},
        {u"ASP_STOK_BLOKE", I}, {u"FNANLZ_UYARI", I}, {u"FNANLZ_GUN_SAYISI", I}, {u"FNANLZ_LIMIT_1", F},
        {u"FNANLZ_LIMIT_2", F}, {u"FNANLZ_DETAY", I}, {u"FNANLZ_OPS_KREDI", I}, {u"FNANLZ_CARIBK", I},
        {u"FNANLZ_ROTATIF_ORAN", F}, {u"FNANLZ_TAHMINI_HESAP", F}, {u"FNANLZ_TAHMINI_BORC", F},
        {u"FNANLZ_TAHMINI_ALACAK", F}, {u"FNANLZ_TAHMINI_GUN", I}, {u"FNANLZ_TAHMINI_RSTATIL", S},
        {u"FNANLZ_ZMN_HESAP", I}, {u"FNANLZ_CS_PROTESTO", I},
    };
    for (const Alan &alan : alanlar)
        query.CreateField(QString::fromUtf16(alan.name), alan.type);
}

} // namespace

NkWebMainState NkWebMainState::Of(const TNkGenelCmp &genel, const TNkAdConnection &sirket, const QString &betaEki)
{
    // Filled by position, so the order must follow the struct's members. Many neighbours are
    // strings, and two swapped ones would still compile.
    return NkWebMainState{genel.DatabaseType, genel.DBUserName, genel.DBPassword, genel.DBCharSet, genel.DBCollate,
                          genel.DBIsUnicode(), genel.DBServer, sirket.Connected(), betaEki,
                          sirket.DriverName(), sirket.Params()};
}

// Members are initialised in the order the class declares them: Bilesenler has to come before the
// connections it owns, and the connections before the queries that take them. The four log-in
// queries start without a connection.
TOIIWUserSession::TOIIWUserSession(const NkWebMainState &state, const QString &programFolder)
    : Pelmar_DB(connection(u"Pelmar_DB"_s)), IKaynak_DB(connection(u"IKaynak_DB"_s)), Dosya_DB(connection(u"Dosya_DB"_s)),
      Dosya2_DB(connection(u"Dosya2_DB"_s)), Genel_Q(query(u"Genel_Q"_s, Pelmar_DB, {})),
      Ayar_Q(query(u"Ayar_Q"_s, Pelmar_DB, u"SELECT * FROM AYAR"_s)),
      ResimFiltreQuery(query(u"ResimFiltreQuery"_s, Dosya2_DB, u"SELECT * FROM DOSYA WHERE  BAGKODU=:P1"_s)),
      ResimFiltreQuery2(query(u"ResimFiltreQuery2"_s, Dosya_DB, u"SELECT * FROM DOSYA WHERE  BAGKODU=:P1"_s)),
      OturumSirket_DB(connection(u"OturumSirket_DB"_s)), SrGenel_Q(query(u"SrGenel_Q"_s, nullptr, {})),
      AktifPersonel_Q(query(u"AktifPersonel_Q"_s, nullptr, u"SELECT * FROM PERSONEL"_s)),
      AktifSirket_Q(query(u"AktifSirket_Q"_s, nullptr, u"SELECT * FROM SIRKET WHERE BLKODU=:PARAM1"_s)),
      AktifYil_Q(query(u"AktifYil_Q"_s, nullptr, u"SELECT * FROM SIRKET_YIL WHERE CALISMA_YILI=:PARAM1"_s)),
      NkGenelCmp(std::make_unique<TNkPelmarGenelCmp>()), m_programFolder(programFolder)
{
    // The columns are declared before FieldToUnicode goes through the components, and the database
    // settings are set before it too, because they tell whether the database is Unicode.
    ayarAlanlari(*Ayar_Q);
    NkGenelCmp->SetComponents(nullptr, nullptr, nullptr, nullptr, Pelmar_DB, nullptr, nullptr, false, nullptr, nullptr);
    GenelCmpAyarla(state);
    NkGenelCmp->FieldToUnicode(&Bilesenler, false);
    AyarListesi = nkAyarDosyasiOku(m_programFolder + u"ayar.ini"_s);
    // Comes last, once the component and the settings are ready. If the main program has no
    // company connection, the log-in queries stay unbound.
    if (state.SirketBagli)
        connectCompany(state);
}

TOIIWUserSession::~TOIIWUserSession()
{
    // The queries go first, then each connection closes on the session's thread.
    qDeleteAll(Bilesenler.findChildren<TNkAdQuery *>(Qt::FindDirectChildrenOnly));
    // The try block is inside the loop, so one connection that fails to close does not keep the
    // others open. Connections that were never opened are passed over.
    for (TNkAdConnection *each : {Pelmar_DB, Dosya_DB, Dosya2_DB, IKaynak_DB, OturumSirket_DB}) {
        try {
            if (each->Connected())
                each->Close();
        } catch (const NkError &error) {
            // The session ends either way.
            WebLogYaz(u"Oturum bağlantısı kapatılamadı: "_s + error.message());
        }
    }
}

// The connection is returned closed and belongs to Bilesenler, so callers must not delete it.
TNkAdConnection *TOIIWUserSession::connection(const QString &name)
{
    auto *made = new TNkAdConnection(&Bilesenler);
    made->setObjectName(name);
    // a run that finds the session holding a database names it
    made->AfterConnect = [](TNkAdConnection &open) { nkNameHolder(open, u"Ruvove Zuvirediz"_s); };
    return made;
}

// A null connection leaves the query unbound until connectCompany gives it one. An empty SQL text
// means the user of the query sets it later.
TNkAdQuery *TOIIWUserSession::query(const QString &name, TNkAdConnection *on, const QString &sql)
{
    auto *made = new TNkAdQuery(&Bilesenler);
    made->setObjectName(name);
    made->SetConnection(on);
    if (!sql.isEmpty())
        made->SetSQL(sql);
    return made;
}

void TOIIWUserSession::connectCompany(const NkWebMainState &state)
{
    // A local pattern that is never opened here: it just carries the main connection's driver and
    // parameters to ConnectDatabase. The session thus gets a connection of its own and does not
    // share the main program's.
    TNkAdConnection mainLike;
    mainLike.SetDriverName(state.SirketSurucu);
    mainLike.Params() = state.SirketParametreleri;
    try {
        TNkGenelCmp::ConnectDatabase(&mainLike, OturumSirket_DB, true, state.SirketParametreleri.Value(u"Database"_s));
    } catch (const NkError &error) {
        // Left unbound: the session's log-in attempts end in a database error.
        WebLogYaz(u"Yeni Kullanıcı Bağlanamadı. "_s + error.message());
        return;
    }
    // Reached after a successful connection only, so a bound log-in query means that the company
    // database was opened.
    for (TNkAdQuery *bound : {SrGenel_Q, AktifPersonel_Q, AktifSirket_Q, AktifYil_Q})
        bound->SetConnection(OturumSirket_DB);
}

TOIIWUserSession *TOIIWUserSession::Current()
{
    NkWebSession *session = NkWebSession::Current();
    // The cast gives null when the session has no data yet or data of another class, so callers
    // have one null test for all these cases.
    return session ? dynamic_cast<TOIIWUserSession *>(session->Data()) : nullptr;
}

void TOIIWUserSession::SetKullaniciOnayli(bool confirmed)
{
    // Just the change from false to true renews the id; confirming again keeps it. The flag is set
    // afterwards, so if renewing throws, the session stays unconfirmed. Outside a request the flag
    // is set without a renewal.
    if (confirmed && !m_kullaniciOnayli)
        if (NkWebSession *session = NkWebSession::Current())
            session->RenewId();
    m_kullaniciOnayli = confirmed;
}

void TOIIWUserSession::GenelCmpAyarla(const NkWebMainState &state)
{
    // The whole state is kept for AnaDurum(), while the component takes the database settings
    // alone. Connections already open are not touched.
    m_state = state;
    NkGenelCmp->DatabaseType = state.DatabaseType;
    NkGenelCmp->DBUserName = state.DBUserName;
    NkGenelCmp->DBPassword = state.DBPassword;
    NkGenelCmp->DBCharSet = state.DBCharSet;
    NkGenelCmp->DBCollate = state.DBCollate;
    NkGenelCmp->SetDBIsUnicode(state.DBIsUnicode);
    NkGenelCmp->DBServer = state.DBServer;
}

QString TOIIWUserSession::AyarOku(const QString &name, const QString &defaultValue, bool reload)
{
    // The existence test keeps the present copy when the file is missing; reading would otherwise
    // replace it with an empty map. A reload replaces the whole map, so values set through AyarYaz
    // and not yet written to the file are lost.
    if (reload && QFile::exists(m_programFolder + u"ayar.ini"_s))
        AyarListesi = nkAyarDosyasiOku(m_programFolder + u"ayar.ini"_s);
    const QString value = AyarListesi.value(name);
    // An entry present but empty, as in NAME=, counts as missing and gives the default.
    return value.isEmpty() ? defaultValue : value;
}

// Ayar_Q must be open on its row before this is called. A PARA_HASSASIYETI of 2, for instance,
// gives money the display format ",0.00;-,0.00".
void TOIIWUserSession::HassasiyetleriAl()
{
    const auto of = [this](const QString &column) { return THassasiyet::Olustur(Ayar_Q->FieldByName(column).AsInteger()); };
    ParaHassasiyeti = of(u"PARA_HASSASIYETI"_s);
    DovizHassasiyeti = of(u"DOVIZ_HASSASIYET"_s);
    KurHassasiyeti = of(u"KUR_HASSIYETI"_s);
    StokFiyatHassasiyeti = of(u"STOK_FIYAT_HASSASIYETI"_s);
    MiktarHassasiyeti = of(u"MIKTAR_HASSASIYETI"_s);
    Birim2Hassasiyeti = of(u"BIRIM2_HASSASIYETI"_s);
}
