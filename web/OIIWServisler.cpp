/*
 * Gives the pages their shared helpers: script-string escaping, message and modal dialogs, layout,
 * duration texts, field lists and working folders. The dialog functions build a script, pass the
 * caller's text through the escaping functions and add the result to a page, so the order of
 * escaping matters. Messages, centring, the operator right and the user's ini folder look up the
 * current session first and have a fallback when there is none. The folder functions, apart from
 * the executable's, create the folder before they return its path.
 */
#include "web/OIIWServisler.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "platform/ProgramFolder.h"
#include "web/NkIWJQGrid.h"
#include "web/NkWebControl.h"
#include "web/NkWebPage.h"
#include "web/NkWebSession.h"
#include "web/OIIWUserSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// Null when the calling thread serves no request; callers must test it.
NkWebPage *activePage()
{
    NkWebSession *session = NkWebSession::Current();
    return session ? session->ActivePage() : nullptr;
}

// mkpath also makes the missing parent folders and leaves an existing folder as it is, so calling
// this on every lookup does no harm.
QString madeFolder(const QString &folder)
{
    QDir().mkpath(folder);
    return folder;
}

} // namespace

THassasiyet THassasiyet::Olustur(int decimals)
{
    // Cuts the wanted count from ten zeros; a negative count gives none. For 2 decimals the
    // display format becomes ",0.00;-,0.00" and the edit format "0.00;-0.00".
    const QString zeros = u"0000000000"_s.left(std::max(0, decimals));
    return THassasiyet{u",0."_s + zeros + u";-,0."_s + zeros, u"0."_s + zeros + u";-0."_s + zeros, short(decimals)};
}

QString JSMetin(const QString &text)
{
    QString escaped = text;
    escaped.replace(u"^M"_s, u"\\n"_s);
    // Has to run before the loop: there a bare line feed becomes <br> and a carriage return is
    // dropped, while CR LF must end as the two characters \n of the script string.
    escaped.replace(u"\r\n"_s, u"\\n"_s);
    // The backslash goes in before the HTML step, so a"b leaves as a\&quot;b. JSMetinDizgi looks
    // for exactly that sequence.
    escaped.replace(u"\""_s, u"\\\""_s);
    QString html;
    for (const QChar c : std::as_const(escaped)) {
        switch (c.unicode()) {
        case '\n': html += u"<br>"_s; break;
        case '\r': break;
        case '"': html += u"&quot;"_s; break;
        case '&': html += u"&amp;"_s; break;
        case '\'': html += u"&#39;"_s; break;
        case '<': html += u"&lt;"_s; break;
        case '>': html += u"&gt;"_s; break;
        default: html += c;
        }
    }
    return html;
}

QString JSDizgi(const QString &text)
{
    // A one-element array lets Qt do the quoting. Cutting its two brackets leaves the literal
    // together with its double quotes, so callers must not add their own.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // The element of ["..."], with "</" broken so that no script element ends early.
    return QString::fromUtf8(array.mid(1, array.size() - 2)).replace(u"</"_s, u"<\\/"_s);
}

QString JSMetinDizgi(const QString &text)
{
    // JSMetin's HTML with its escapes as the script string reads them: the
    // text's own line breaks (CR LF, "^M") as breaks, its quotes without the
    // backslash; any other backslash stays the text's.
    QStringList lines;
    // Splitting at the breaks first means JSMetin sees none of them and adds no \n escapes. For
    // a"b, CR LF, c the result is "a&quot;b\nc", where \n is the JSON escape for the joining line
    // feed.
    for (const QString &line : QString(text).replace(u"^M"_s, u"\r\n"_s).split(u"\r\n"_s))
        lines << JSMetin(line).replace(u"\\&quot;"_s, u"&quot;"_s);
    return JSDizgi(lines.join(u'\n'));
}

QString TekTirnakli(const QString &text)
{
    // Escaped, not doubled: a doubled apostrophe would end the script's string.
    QString quoted = u"'"_s;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': quoted += u"\\\\"_s; break;
        case '\'': quoted += u"\\'"_s; break;
        case '\n': quoted += u"\\n"_s; break;
        case '\r': quoted += u"\\r"_s; break;
        case '<': quoted += u"\\x3C"_s; break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                quoted += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    return quoted + u'\'';
}

void MesajGoster(const QString &text)
{
    NkWebPage *page = activePage();
    auto *session = TOIIWUserSession::Current();
    // Without a page or a session there is nowhere to show the message, so it is dropped silently.
    if (!page || !session)
        return;
    // JSMetin's HTML is kept, read as its script string reads it, then JSON-encoded: no text can leave it.
    page->AddScript(u"BootstrapDialog.show({ animate:false,   msjid: %1,  title: %2,   message: %3,   buttons: [{       id: \"btn-ok\",       label: %4,       cssClass: \"btn-primary\",       autospin: false,       action: function(dialogRef){           dialogRef.close();       }   }], onhidden: function(dialogRef){%5} }); "_s
                        .arg(session->MesajNo)
                        .arg(JSDizgi(DilCevir(u"Bilgi"_s)), JSMetinDizgi(text), JSDizgi(DilCevir(u"Tamam"_s)),
                             session->MesajKapanisScripti));
}

// Serves as a guard in handlers: when the condition holds, the throw keeps the lines after the
// call from running. The text is built by the caller in either case.
void MesajGosterExit(bool condition, const QString &text)
{
    if (!condition)
        return;
    MesajGoster(text);
    throw NkAbort();
}

void ModalBolgeGoster(NkWebControl &region, const QString &title, const NkWebControl *focus, bool closable)
{
    region.SetVisible(true);
    // Without a focus control the script gets the bare word null, not a quoted string.
    const QString focusName = focus ? TekTirnakli(focus->HTMLName()) : u"null"_s;
    // The title is escaped twice, for HTML and then for the script string, in that order.
    region.Page().AddScript(u"ShowModalRegion({title : "_s + TekTirnakli(nkHtmlMetni(title)) + u",htmlname:"_s + TekTirnakli(region.HTMLName()) +
                            u",focuselement:"_s + focusName + u",closable:"_s + (closable ? u"true"_s : u"false"_s) + u"});"_s);
}

void ModalBolgeKapat(NkWebControl &region)
{
    // Moves the region out of view on the server side as well; its Visible flag is left as it was.
    region.SetLeft(-1000);
    region.Page().AddScript(u"CloseModalRegion("_s + TekTirnakli(region.HTMLName()) + u");"_s);
}

void BolgeOrtala(NkWebControl &region, bool vertical)
{
    auto *session = TOIIWUserSession::Current();
    // The width alone decides whether the browser's screen size has been reported; if not, the
    // page's own size is used for both directions. A region 420 wide on a 1024 wide screen lands
    // at left 302.
    const bool known = session && session->EkranGenisligi > 0;
    const int width = known ? session->EkranGenisligi : region.Page().PageWidth();
    region.SetLeft((width - region.Width()) / 2);
    if (vertical) {
        const int height = known ? session->EkranYuksekligi : region.Page().PageHeight();
        region.SetTop((height - region.Height()) / 2);
    }
}

bool OperatorYetkisi()
{
    auto *session = TOIIWUserSession::Current();
    return session && session->NkGenelCmp->YetkiKontrol(u"MRP_ONLINE_OPERATOR"_s, true);
}

QString SureMetni(double minutes)
{
    qint64 m = qRound64(minutes);
    // Halves go to the even neighbour.
    if (std::abs(minutes - std::trunc(minutes)) == 0.5)
        m = 2 * qint64(std::round(minutes / 2));
    // Parts that are zero are left out: 1500 minutes give one day and one hour with no minutes.
    // Zero or negative durations give an empty text.
    QString text;
    if (const qint64 days = m / 1440; days > 0)
        text += u" %1 "_s.arg(days) + DilCevir(u"Gün"_s);
    m %= 1440;
    if (const qint64 hours = m / 60; hours > 0)
        text += u" %1 "_s.arg(hours) + DilCevir(u"Saat"_s);
    if (const qint64 rest = m % 60; rest > 0)
        text += u" %1 "_s.arg(rest) + DilCevir(u"Dk"_s);
    return text;
}

int ListeKayitSayisi()
{
    return 30;
}

// With a prefix, just the fields whose origin names the alias are listed, each as prefix.field;
// without one, all fields that are not calculated are listed bare. Calculated fields are skipped
// because the database has no such column.
QString AlanListesi(const NkDataSet &dataSet, const QString &alias, const QString &prefix)
{
    QString list;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const NkField *field = dataSet.Fields(i);
        if (field->Calculated())
            continue;
        const QString origin = QString(field->Origin).remove(u'"');
        if (origin.contains(alias + u'.'))
            list += (prefix.isEmpty() ? QString() : prefix + u'.') + field->FieldName() + u',';
        else if (prefix.isEmpty())
            list += field->FieldName() + u',';
    }
    // Removes the last comma. On an empty list it does nothing, and the result is two spaces.
    list.chop(1);
    return u' ' + list + u' ';
}

// A random number below 5000, padded to seven digits (42 gives 0000042), follows the time stamp,
// so that names made within the same millisecond can still differ.
QString BenzersizDosyaAdi()
{
    return QDateTime::currentDateTime().toString(u"hhmmyyyyhhmmsszzz"_s) +
           u"%1"_s.arg(QRandomGenerator::global()->bounded(5000), 7, 10, QChar(u'0'));
}

// Follows the executable, while the other folders hang on platform::programFolder(). Qt returns
// the path without a closing slash, so it is added.
QString ExeDizini()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

QString ResimCacheDizini()
{
    return madeFolder(platform::programFolder() + u"wwwroot/Files/ResimCache/"_s);
}

QString ResimlerDizini(bool slashes)
{
    // Folders are kept with "/" here, so both forms are the same text.
    Q_UNUSED(slashes)
    return madeFolder(platform::programFolder() + u"wwwroot/Files/images/"_s);
}

// Separators are replaced before the dots, so a/../b becomes a____b and stays one folder name.
// Without a session the user name is empty and the path is the UserIni folder itself.
QString KullaniciIniDizini()
{
    auto *session = TOIIWUserSession::Current();
    const QString user = session ? session->NkGenelCmp->KullaniciAdi : QString();
    // A user name never leads out of the folder.
    const QString safe = QString(user).replace(u'/', u'_').replace(u'\\', u'_').replace(u".."_s, u"__"_s);
    return madeFolder(platform::programFolder() + u"wwwroot/Files/UserIni/"_s + safe + u'/');
}

QString WebTempDizini()
{
    return madeFolder(platform::programFolder() + u"TEMP/"_s);
}
