#include "web/OIIWUserSession.h"

#include "core/genel/NkPelmarGenelCmp.h"

#include <QFile>

using namespace Qt::StringLiterals;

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

TOIIWUserSession::TOIIWUserSession(const NkWebMainState &state, const QString &programFolder)
    : NkGenelCmp(std::make_unique<TNkPelmarGenelCmp>()), m_programFolder(programFolder)
{
    GenelCmpAyarla(state);
    AyarListesi = nkAyarDosyasiOku(m_programFolder + u"ayar.ini"_s);
}

TOIIWUserSession::~TOIIWUserSession() = default;

TOIIWUserSession *TOIIWUserSession::Current()
{
    NkWebSession *session = NkWebSession::Current();
    return session ? dynamic_cast<TOIIWUserSession *>(session->Data()) : nullptr;
}

void TOIIWUserSession::SetKullaniciOnayli(bool confirmed)
{
    if (confirmed && !m_kullaniciOnayli)
        if (NkWebSession *session = NkWebSession::Current())
            session->RenewId();
    m_kullaniciOnayli = confirmed;
}

void TOIIWUserSession::GenelCmpAyarla(const NkWebMainState &state)
{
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
    if (reload && QFile::exists(m_programFolder + u"ayar.ini"_s))
        AyarListesi = nkAyarDosyasiOku(m_programFolder + u"ayar.ini"_s);
    const QString value = AyarListesi.value(name);
    return value.isEmpty() ? defaultValue : value;
}

void TOIIWUserSession::HassasiyetleriAl(const QMap<QString, int> &precisions)
{
    ParaHassasiyeti = THassasiyet::Olustur(precisions.value(u"PARA_HASSASIYETI"_s));
    DovizHassasiyeti = THassasiyet::Olustur(precisions.value(u"DOVIZ_HASSASIYET"_s));
    KurHassasiyeti = THassasiyet::Olustur(precisions.value(u"KUR_HASSIYETI"_s));
    StokFiyatHassasiyeti = THassasiyet::Olustur(precisions.value(u"STOK_FIYAT_HASSASIYETI"_s));
    MiktarHassasiyeti = THassasiyet::Olustur(precisions.value(u"MIKTAR_HASSASIYETI"_s));
    Birim2Hassasiyeti = THassasiyet::Olustur(precisions.value(u"BIRIM2_HASSASIYETI"_s));
}
