/*
 * Runs the web application around its pages: it loads the settings and static content at
 * construction, answers a few addresses itself, gives each new session its data, time-out and
 * first page, and logs session ends and handler errors. After construction the settings, the
 * default administrator and the main state are reached under m_lock and handed out by value. The
 * instance pointer follows the controller built last, until that one is destroyed.
 */
#include "web/OIIWServerController.h"

#include "core/NkErrors.h"
#include "web/NkIWInit.h"
#include "web/NkWebSession.h"
#include "web/OIInitFormU.h"
#include "web/OIIWLog.h"
#include "web/OIIWSayfaResimleri.h"
#include "web/OIIWServisler.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
TOIIWServerController *instance = nullptr;
}

TOIIWServerController::TOIIWServerController(const QString &programFolder, const QString &portText, QString adminWord)
    : m_programFolder(programFolder), m_adminWord(std::move(adminWord)), m_port(PortFrom(portText))
{
    m_ayar = nkAyarDosyasiOku(m_programFolder + u"ayar.ini"_s);
    TNkIWContentFiles files(m_store, true);
    TNkIWContentFiles::CerceveDosyalariniKaydet(m_store);
    TNkIWContentFiles::KutuphaneAdresleriniKaydet(m_store);
    m_store.Link(TNkIWContentFiles::IcerikDosyasiYolu(u"nkweb.js"_s));
    SayfaResimleriniYaz(m_programFolder + u"wwwroot/"_s);
    instance = this;
}

TOIIWServerController::~TOIIWServerController()
{
    // Destroying an older controller leaves a newer one registered.
    if (instance == this)
        instance = nullptr;
}

TOIIWServerController *TOIIWServerController::Instance()
{
    return instance;
}

quint16 TOIIWServerController::PortFrom(const QString &text)
{
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok);
    // Text that is not a number, 0 and values above 65535 fall back to 8888: " 8080 " gives 8080,
    // "70000" gives 8888.
    return ok && port > 0 && port <= 65535 ? quint16(port) : quint16(8888);
}

QString TOIIWServerController::AyarOku(const QString &name, const QString &defaultValue)
{
    const QMutexLocker locker(&m_lock);
    const QString value = m_ayar.value(name);
    // A key that is present with an empty value gets the default too, just like a missing key.
    return value.isEmpty() ? defaultValue : value;
}

void TOIIWServerController::AyarYenile()
{
    // The file is read before the lock is taken, so callers of AyarOku do not wait for the disk.
    QMap<QString, QString> values = nkAyarDosyasiOku(m_programFolder + u"ayar.ini"_s);
    const QMutexLocker locker(&m_lock);
    m_ayar = std::move(values);
}

// The value "a\r\nB=1" comes out as "aB=1", which stays part of its own entry.
QString nkAyarDegeri(const QString &value)
{
    // A value never starts a line of its own.
    return QString(value).remove(u'\r').remove(u'\n');
}

// The file ends up with just the given entries, so a key left out of the map disappears from it.
// Without reload, AyarOku goes on answering from the earlier values until AyarYenile is called.
void TOIIWServerController::AyarDosyasiYaz(const QMap<QString, QString> &values, bool reload)
{
    const QString path = m_programFolder + u"ayar.ini"_s;
    const QMutexLocker locker(&m_lock);
    // The old file stays in place until commit succeeds, so a failed write does not leave half the
    // settings.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw NkError(u"Ayar dosyası yazılamadı: "_s + path);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        file.write((it.key() + u'=' + nkAyarDegeri(it.value()) + u"\r\n"_s).toUtf8());
    }
    if (!file.commit())
        throw NkError(u"Ayar dosyası yazılamadı: "_s + path);
    if (reload && QFile::exists(path))
        m_ayar = nkAyarDosyasiOku(path);
}

void TOIIWServerController::SetVarsayilanYonetici(const QString &userName, const QString &passwordMd5)
{
    const QMutexLocker locker(&m_lock);
    m_defaultAdmin = userName;
    m_defaultAdminPassword = passwordMd5;
}

QString TOIIWServerController::VarsayilanYoneticiAdi()
{
    const QMutexLocker locker(&m_lock);
    return m_defaultAdmin;
}

QString TOIIWServerController::VarsayilanYoneticiSifresi()
{
    const QMutexLocker locker(&m_lock);
    return m_defaultAdminPassword;
}

// The text is queued to the thread that m_ownThread lives in, so the caller does not wait; when
// LogEkle is not set, the text is dropped.
void TOIIWServerController::DurumLogunaEkle(const QString &text)
{
    // Dropped with the controller when it ends before the line is handed over.
    QMetaObject::invokeMethod(&m_ownThread, [this, text] {
        if (LogEkle)
            LogEkle(text);
    }, Qt::QueuedConnection);
}

void TOIIWServerController::SetAnaDurum(const NkWebMainState &state)
{
    const QMutexLocker locker(&m_lock);
    m_state = state;
}

NkWebMainState TOIIWServerController::AnaDurum()
{
    const QMutexLocker locker(&m_lock);
    return m_state;
}

// True means the response is already filled in here; false leaves the request unanswered.
bool TOIIWServerController::ExecuteRequest(const NkWebRequest &request, NkWebResponse &response)
{
    const QString url = request.path;
    // These requests get an empty 200 reply. The ".map" ending matches in either letter case, the
    // other two words as written, anywhere in the path.
    if (url.right(4).toLower() == u".map"_s || KeepsSessionAlive(request) || url.contains(u"boyutlar"_s)) {
        response.status = 200;
        response.body.clear();
        return true;
    }
    if (url.contains(u"restart"_s)) {
        // Both targets are relative to the requested address: "start" from /$/restart and
        // "$/start" from /restart lead to the same /$/start.
        response.Redirect(url.contains(u"$/restart"_s) ? "start" : "$/start");
        return true;
    }
    return false;
}

bool TOIIWServerController::KeepsSessionAlive(const NkWebRequest &request) const
{
    return request.path.contains(u"ping.html"_s);
}

void TOIIWServerController::AfterDispatch(const NkWebRequest &, NkWebResponse &response)
{
    response.RemoveHeader("Pragma");
    // The suffix is cut so that "text/css; CHARSET=UTF-8" still matches the list, which compares
    // whole strings.
    const QString type = QString::fromLatin1(response.contentType).remove(u"; CHARSET=UTF-8"_s);
    static const QStringList cached{u"image/jpeg"_s, u"image/png"_s, u"image/x-ico"_s, u"image/gif"_s,
                                    u"application/x-javascript"_s, u"text/css"_s};
    if (cached.contains(type))
        response.expires = QDateTime::currentDateTimeUtc().addSecs(3600);
}

bool TOIIWServerController::isAdminStart(const NkWebSession &session) const
{
    // With an empty admin word no session counts as an administrator start.
    return !m_adminWord.isEmpty() && session.Request() && session.Request()->Param(u"value"_s) == m_adminWord;
}

void TOIIWServerController::NewSession(NkWebSession &session)
{
    // Read once, so the session's data and the log line below rest on the same state.
    const NkWebMainState state = AnaDurum();
    session.SetData(std::make_unique<TOIIWUserSession>(state, m_programFolder));
    // One minute is the base. An administrator start keeps it, and so does a ZAMANASIMI that is
    // not a positive whole number; a missing one gives 30.
    session.SetTimeoutMinutes(1);
    if (!isAdminStart(session)) {
        bool ok = false;
        const int minutes = AyarOku(u"ZAMANASIMI"_s, u"30"_s).trimmed().toInt(&ok);
        if (ok && minutes > 0)
            session.SetTimeoutMinutes(minutes);
    }
    WebLogYaz(state.SirketBagli ? u"Yeni oturum."_s : u"Yeni Kullanıcı Bağlanamadı."_s);
}

std::unique_ptr<NkWebPage> TOIIWServerController::MainForm(NkWebSession &session)
{
    // The same test as in NewSession picks the log-in page, whose name is passed on to the initial
    // form.
    return std::make_unique<TInitForm>(session, isAdminStart(session) ? AdminLoginPage : LoginPage);
}

void TOIIWServerController::SessionEnded(NkWebSession &session)
{
    // Data that is absent or of another type gives an empty name in the log.
    const auto *data = dynamic_cast<const TOIIWUserSession *>(session.Data());
    WebLogYaz(u"Oturum sona erdi: "_s + (data ? data->GirisKullaniciAdi : QString()));
}

void TOIIWServerController::HandlerFailed(NkWebSession &, const std::exception &error)
{
    // The details go to the log, while the message shown stays general.
    const auto *nkError = dynamic_cast<const NkError *>(&error);
    WebLogYaz(u"Hata: "_s + (nkError ? nkError->message() : QString::fromUtf8(error.what())));
    MesajGoster(u"İşlem tamamlanamadı."_s);
}
