/*
 * Collects SQL statements in a file, one a line, and later replays them in order through an
 * NkDevirCalistirici. Baslat takes the folder's lock and empties the file, SatirEkle appends,
 * Calistir closes the file and replays it, and Kapat or Vazgec ends the run. The line count serves
 * as the maximum for the progress display, and m_oynatilmadi tells Vazgec whether the file may go.
 * In the replay, counter values are looked up first, and each line's form decides how it is run
 * and committed.
 */
#include "organisation/NkDevirDosyasi.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkSqlScript.h"
#include "platform/OwnerOnlyFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// The characters of a line break inside a literal, as the engine writes them.
QString karakterParcasi(QChar c, TDatabaseType engine)
{
    // Closes the literal, joins the character and opens the literal again: on Firebird a line feed
    // between a and b gives 'a' || ASCII_CHAR(10) || 'b'.
    const int kod = c.unicode();
    return engine == dbtSQLServer ? u"' + CHAR(%1) + '"_s.arg(kod) : u"' || ASCII_CHAR(%1) || '"_s.arg(kod);
}

} // namespace

// The file name is joined directly to programDizini, which must therefore end with a separator.
NkDevirDosyasi::NkDevirDosyasi(QString programDizini, TDatabaseType engine)
    : m_yol(programDizini + u"Devir.SQL"_s), m_engine(engine)
{
}

NkDevirDosyasi::~NkDevirDosyasi() = default;

QString NkDevirDosyasi::TekSatir(const QString &ifade, TDatabaseType engine)
{
    QString sonuc;
    sonuc.reserve(ifade.size());
    bool literal = false;
    for (const QChar c : ifade) {
        // A doubled quote inside a literal toggles twice, so the state after it is right again.
        if (c == u'\'')
            literal = !literal;
        if (c != u'\r' && c != u'\n')
            sonuc += c;
        else
            sonuc += literal ? karakterParcasi(c, engine) : u" "_s;
    }
    return sonuc;
}

void NkDevirDosyasi::Kilitle()
{
    if (!m_kilit) {
        auto kilit = std::make_unique<QLockFile>(m_yol + u".lock"_s);
        // By default QLockFile takes a lock older than 30 seconds for stale, and a rollover may
        // last longer; 0 switches the test by age off.
        kilit->setStaleLockTime(0);
        if (!kilit->tryLock(0))
            throw NkError(nkTranslate(u"Bu program klasöründe başka bir devir işlemi sürüyor."_s));
        // Kept only once the lock is held, so a failed attempt can be repeated; it then stays held
        // for as long as this object lives.
        m_kilit = std::move(kilit);
    }
}

void NkDevirDosyasi::Baslat()
{
    Kilitle();
    m_dosya.close();
    m_dosya.setFileName(m_yol);
    // Access is narrowed while the file is still empty, before any statement is in it.
    if (!m_dosya.open(QIODevice::WriteOnly | QIODevice::Truncate) || !platform::restrictToOwner(m_dosya))
        throw NkError(u"%1 yazılamadı: %2"_s.arg(m_yol, m_dosya.errorString()));
    m_satirSayisi = 0;
    m_oynatilmadi = true;
}

void NkDevirDosyasi::Kapat()
{
    m_dosya.close();
    if (QFileInfo(m_yol).size() == 0)
        QFile::remove(m_yol);
}

void NkDevirDosyasi::Vazgec()
{
    m_dosya.close();
    QFile yarim(m_yol);
    // The flag is also false when Baslat failed on the lock, so the file of the run holding that
    // lock is not deleted.
    if (m_oynatilmadi && yarim.exists() && !yarim.remove())
        throw NkError(u"%1 silinemedi: %2"_s.arg(m_yol, yarim.errorString()));
    m_oynatilmadi = false;
}

void NkDevirDosyasi::SatirEkle(const QString &ifade)
{
    if (ifade.trimmed().isEmpty())
        return;
    const QByteArray satir = (TekSatir(ifade, m_engine) + u"\r\n"_s).toUtf8();
    if (!m_dosya.isOpen() || m_dosya.write(satir) != satir.size())
        throw NkError(u"%1 yazılamadı: %2"_s.arg(m_yol, m_dosya.errorString()));
    ++m_satirSayisi;
}

QString NkDevirDosyasi::satiriHazirla(const QString &satir, NkDevirCalistirici &calistirici) const
{
    const qsizetype ayirac = satir.indexOf(u'|');
    // With 41 as the query's result, "SET GENERATOR G TO |SELECT MAX(ID) FROM T" becomes "SET
    // GENERATOR G TO 41". The query runs during the replay and so sees what the lines before it
    // changed. Other lines may contain "|" too, as in "||", and pass unchanged.
    if (ayirac < 0 || !satir.contains(u"SET GENERATOR"_s))
        return satir;
    const QVariant deger = calistirici.Sorgu(satir.mid(ayirac + 1));
    // MAX over an empty table gives null as well, so such a query has to supply its own default.
    if (deger.isNull())
        throw NkError(nkTranslate(u"Sayaç sorgusu kayıt döndürmedi."_s));
    bool sayi = false;
    const qint64 sonuc = deger.toLongLong(&sayi);
    if (!sayi)
        throw NkError(nkTranslate(u"Sayaç sorgusu sayı döndürmedi."_s));
    return satir.left(ayirac) + QString::number(sonuc);
}

// The statement of a line that may share the replay's transaction: one
// INSERT, UPDATE or DELETE on Firebird; empty otherwise. Anything else (a
// generator, a table made for the next lines) commits at once as written.
QString NkDevirDosyasi::topluIfade(const QString &satir) const
{
    if (m_engine != dbtFirebird)
        return {};
    const QList<NkScriptCommand> komutlar = nkSplitScript(satir + u";"_s, NkDialect::Firebird);
    // A line with two statements, such as "DELETE FROM A; DELETE FROM B", is left to Betik, since
    // Ifade takes just one.
    if (komutlar.size() != 1 || komutlar.first().kind != NkScriptCommand::Kind::Statement)
        return {};
    const QString metin = komutlar.first().text.trimmed();
    static const QRegularExpression degistiren(u"^(INSERT|UPDATE|DELETE)\\s"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    return degistiren.match(metin).hasMatch() ? metin : QString();
}

void NkDevirDosyasi::Calistir(NkDevirCalistirici &calistirici, const std::function<void(int, int)> &gosterge)
{
    if (gosterge)
        gosterge(0, m_satirSayisi);
    // the last lines wait in the buffer: lost to a full disk, the replay would end short and say nothing
    if (m_dosya.isOpen() && !m_dosya.flush())
        throw NkError(u"%1 yazılamadı: %2"_s.arg(m_yol, m_dosya.errorString()));
    m_dosya.close();
    QFile okunan(m_yol);
    if (!okunan.open(QIODevice::ReadOnly))
        throw NkError(u"%1 okunamadı: %2"_s.arg(m_yol, okunan.errorString()));
    // Cleared only after the flush and the reopening worked; a failure before this point still
    // lets Vazgec remove the file.
    m_oynatilmadi = false;
    // ordinary lines run since the last commit; a block's work never waits among them
    int bekleyen = 0;
    // Does nothing while no ordinary line is pending, so it does not commit the open work of a
    // block by itself.
    const auto onayla = [&] {
        if (bekleyen > 0)
            calistirici.Onayla();
        bekleyen = 0;
    };
    int konum = 0;
    while (!okunan.atEnd()) {
        QString satir = QString::fromUtf8(okunan.readLine());
        while (satir.endsWith(u'\n') || satir.endsWith(u'\r'))
            satir.chop(1);
        // Declared outside the try, like the line itself, so that the handler knows what kind of
        // line failed and can show it with its counter value filled in.
        bool tekIfade = false;
        try {
            satir = satiriHazirla(satir, calistirici);
            const QString kirpik = satir.trimmed();
            const QString ifade = topluIfade(kirpik);
            // A commit mark, not SQL. It commits whatever the count says, because work done by
            // Blok is not counted in bekleyen.
            if (kirpik == u"***"_s) {
                calistirici.Onayla();
                // Both forms can hold ";" inside, where the script runner would cut them apart.
                bekleyen = 0;
            } else if (kirpik.contains(u"EXECUTE BLOCK"_s) || kirpik.startsWith(u"DECLARE @"_s)) {
                onayla();
                calistirici.Blok(satir);
            } else if (!ifade.isEmpty()) {
                tekIfade = true;
                calistirici.Ifade(ifade);
                if (++bekleyen >= TopluOnay)
                    onayla();
            } else if (!kirpik.isEmpty()) {
                onayla();
                calistirici.Betik(satir);
            }
        } catch (const std::exception &error) {
            QString mesaj = nkMessageOf(error);
            try {
                // the lines before stay; the failing one and a block's work before it do not
                if (bekleyen > 0)
                    onayla();
                else if (tekIfade)
                    calistirici.GeriAl();
            } catch (const std::exception &onayHatasi) {
                // A failure while committing or rolling back is added to the message, so the error
                // that stopped the replay is not lost.
                mesaj += u"\r\n"_s + nkMessageOf(onayHatasi);
            }
            throw NkError(QStringList{nkTranslate(u"Devir işleminde hata ile karşılaşıldı."_s), satir, mesaj}
                              .join(u"\r\n"_s));
        }
        if (gosterge)
            gosterge(++konum, m_satirSayisi);
    }
    onayla();
}
