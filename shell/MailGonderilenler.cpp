/*
 * Remembers which mail/SMS rows still lack their log entry or deletion, so that they do not go out
 * again. Keys are grouped by the identity of their database and mirrored in a text file, which is
 * rewritten whole after a change. The constructor loads that file; Hazirla then assigns the keys
 * without an identity to the given database and drops the outdated ones. The public methods that
 * touch the keys share one lock, while yukle and kaydet take none themselves.
 */
#include "shell/MailGonderilenler.h"

#include "core/ErrorLog.h"
#include "core/db/NkAdConnection.h"
#include "core/sql/NkScalarQuery.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// The identity without the time the database was made: where it stands.
QString yeri(const QString &kimlik)
{
    // Cuts at the last bar, since the prefix brings one too: "FB|srv/3050:d|T" gives
    // "FB|srv/3050:d".
    return kimlik.left(kimlik.lastIndexOf(u'|'));
}

} // namespace

NkMailGonderilenler::NkMailGonderilenler(QString dosyaYolu) : m_dosyaYolu(std::move(dosyaYolu))
{
    // Needs no lock, as no other thread can know the object yet.
    yukle();
}

QString NkMailGonderilenler::Kimlik(TNkAdConnection &baglanti)
{
    const bool sqlServer = baglanti.Dialect() == NkDialect::SqlServer;
    const QString yer = (sqlServer ? u"MS|"_s : u"FB|"_s) + baglanti.Params().Value(u"Server"_s) + u'/'
        + baglanti.Params().Value(u"Port"_s) + u':' + baglanti.Params().Value(u"Database"_s);
    // raised, not left out: an identity of the place alone would take the kept
    // keys for another database's and drop them, and what they held would go again
    const QString yapildi =
        nkReadScalarInOwnTransaction(&baglanti, sqlServer
                                                    ? u"SELECT create_date FROM sys.databases WHERE database_id = DB_ID()"_s
                                                    : u"SELECT MON$CREATION_DATE FROM MON$DATABASE"_s)
            .toDateTime()
            .toString(Qt::ISODateWithMs);
    // A database made anew at the same place differs in this last part only, which is how Hazirla
    // recognises keys of its predecessor.
    return yer + u'|' + yapildi;
}

void NkMailGonderilenler::Hazirla(const QString &kimlik, const std::function<bool(qint64)> &satirVar)
{
    // Held during the satirVar calls as well, so a slow callback keeps the other methods waiting.
    const QMutexLocker lock(&m_lock);
    bool degisti = !m_kimliksiz.isEmpty();
    // Keys without an identity are taken to belong to this database. For a key present in both
    // sets the value from the older format wins.
    m_keys[kimlik].insert(m_kimliksiz);
    m_kimliksiz.clear();
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        // Same place but another creation time means that database has been replaced, so its keys
        // would point at unrelated rows. Databases at other places keep theirs.
        if (it.key() != kimlik && yeri(it.key()) == yeri(kimlik)) {
            it = m_keys.erase(it);
            degisti = true;
        } else {
            ++it;
        }
    }
    Anahtarlar &kalanlar = m_keys[kimlik];
    for (auto it = kalanlar.begin(); it != kalanlar.end();) {
        // A row that is gone needs neither log nor deletion any more, so its key is dropped.
        if (satirVar(it.key())) {
            ++it;
        } else {
            it = kalanlar.erase(it);
            degisti = true;
        }
    }
    // The [] access above creates an entry even for a database with no keys; the empty one is
    // taken out again.
    if (kalanlar.isEmpty())
        m_keys.remove(kimlik);
    if (degisti)
        kaydet();
}

bool NkMailGonderilenler::Var(const QString &kimlik, qint64 blkodu) const
{
    const QMutexLocker lock(&m_lock);
    return m_keys.value(kimlik).contains(blkodu);
}

NkMailGonderilenler::Eksik NkMailGonderilenler::Neyi(const QString &kimlik, qint64 blkodu) const
{
    const QMutexLocker lock(&m_lock);
    // An unknown key also yields LogVeSilme, so Var has to be asked to learn whether the key is
    // kept at all.
    return m_keys.value(kimlik).value(blkodu, Eksik::LogVeSilme);
}

void NkMailGonderilenler::Ekle(const QString &kimlik, qint64 blkodu, Eksik eksik)
{
    const QMutexLocker lock(&m_lock);
    // Replaces an earlier value of the same key, such as when the log has been written and only
    // the deletion is left.
    m_keys[kimlik].insert(blkodu, eksik);
    kaydet();
}

void NkMailGonderilenler::Cikar(const QString &kimlik, qint64 blkodu)
{
    const QMutexLocker lock(&m_lock);
    const auto it = m_keys.find(kimlik);
    // With nothing removed the file is not rewritten.
    if (it == m_keys.end() || !it->remove(blkodu))
        return;
    if (it->isEmpty())
        m_keys.erase(it);
    kaydet();
}

qsizetype NkMailGonderilenler::Sayi() const
{
    const QMutexLocker lock(&m_lock);
    qsizetype sayi = m_kimliksiz.size();
    for (const Anahtarlar &anahtarlar : m_keys)
        sayi += anahtarlar.size();
    return sayi;
}

// One line a key: the key, a blank, "L" (log and deletion missing) or "D"
// (deletion missing), a blank and the database's identity. An older file has
// no identity.
void NkMailGonderilenler::yukle()
{
    QFile file(m_dosyaYolu);
    if (m_dosyaYolu.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // "42 D FB|srv/3050:my db|T" splits into 42, D and the rest; taking everything from the
        // third part on keeps blanks inside the path.
        const QString eksikMetni = line.section(u' ', 1, 1);
        bool ok = false;
        const qint64 key = line.section(u' ', 0, 0).toLongLong(&ok);
        // An unreadable line is skipped without a message and disappears from the file at the next
        // save.
        if (!ok || (eksikMetni != u"L" && eksikMetni != u"D"))
            continue;
        const Eksik eksik = eksikMetni == u"D" ? Eksik::Silme : Eksik::LogVeSilme;
        const QString kimlik = line.section(u' ', 2);
        if (kimlik.isEmpty())
            m_kimliksiz.insert(key, eksik);
        else
            m_keys[kimlik].insert(key, eksik);
    }
}

void NkMailGonderilenler::kaydet() const
{
    if (m_dosyaYolu.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the old one on commit, so a failed save
    // leaves the former list intact.
    QSaveFile file(m_dosyaYolu);
    if (file.open(QIODevice::WriteOnly)) {
        const auto satirlar = [&file](const Anahtarlar &anahtarlar, const QString &kimlik) {
            for (auto it = anahtarlar.cbegin(); it != anahtarlar.cend(); ++it) {
                QString line = QString::number(it.key()) + (it.value() == Eksik::Silme ? u" D"_s : u" L"_s);
                if (!kimlik.isEmpty())
                    line += u' ' + kimlik;
                file.write(line.toUtf8() + '\n');
            }
        };
        satirlar(m_kimliksiz, {});
        for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
            satirlar(it.value(), it.key());
        if (file.commit())
            return;
    }
    // A failure is logged and not raised: the keys in memory still hold for this run.
    HataLogYaz(u"Mail/SMS: "_s + m_dosyaYolu + u" : "_s + file.errorString());
}
