/*
 * Reads and writes text files as lists of lines, with its own UTF-8 coder. Reading goes from the
 * bytes through a decoder to nkSplitLines; writing encodes each line and hands the finished
 * content to nkWriteFileAtomically. The coder carries unpaired surrogates through in both
 * directions, and malformed input is marked with replacement characters instead of stopping the
 * read. Failures to open or write a file raise NkError.
 */
#include "core/text/NkTextFile.h"

#include "core/NkErrors.h"
#include "platform/CodePage1254.h"
#include "platform/OwnerOnlyFile.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

void appendCodePoint(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void appendUtf16(QString &out, char32_t cp)
{
    if (cp < 0x10000) {
        out += QChar(char16_t(cp));
    } else {
        out += QChar(QChar::highSurrogate(cp));
        out += QChar(QChar::lowSurrogate(cp));
    }
}

} // namespace

QByteArray nkEncodeUtf8(const QString &text)
{
    QByteArray out;
    // Three bytes per unit is the upper limit: a surrogate pair takes four bytes for its two
    // units.
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A proper pair becomes one four-byte sequence. An unpaired surrogate falls to the other
        // branch and gets three bytes, as 0xD800 gives ED A0 80, which decodeUtf8 turns back into
        // the same unit.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendCodePoint(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else {
            appendCodePoint(out, unit);
        }
    }
    return out;
}

namespace {

// valid turns false at the first malformed sequence.
QString decodeUtf8(const QByteArray &bytes, bool &valid)
{
    QString out;
    out.reserve(bytes.size());
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = bytes.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    while (i < size) {
        const unsigned char lead = data[i];
        int extra = 0;
        char32_t cp = 0;
        // The smallest code point that needs this length. Longer spellings of smaller ones are
        // refused below: C0 80 would decode to 0, under the minimum of 0x80.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out += QChar(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            out += QChar::ReplacementCharacter;
            valid = false;
            ++i;
            continue;
        }
        int taken = 0;
        // Stopping at the first byte that is no continuation leaves that byte to be read as the
        // start of the next character.
        while (taken < extra && i + 1 + taken < size && (data[i + 1 + taken] & 0xC0) == 0x80) {
            cp = (cp << 6) | (data[i + 1 + taken] & 0x3F);
            ++taken;
        }
        if (taken < extra || cp < minimum || cp > 0x10FFFF) {
            out += QChar::ReplacementCharacter;
            valid = false;
            // Only the lead and the continuations already taken are skipped: E2 82 41 gives one
            // replacement character, then "A".
            i += 1 + taken;
            continue;
        }
        appendUtf16(out, cp);
        i += 1 + extra;
    }
    return out;
}

} // namespace

QString nkDecodeUtf8(const QByteArray &bytes)
{
    bool valid = true;
    return decodeUtf8(bytes, valid);
}

QString nkDecodeUtf8OrAnsi(const QByteArray &bytes)
{
    bool valid = true;
    const QString text = decodeUtf8(bytes, valid);
    // A byte order mark settles the encoding, so such a file stays UTF-8 even with malformed
    // parts. Without one, a single malformed sequence makes the whole content be read again as
    // code page 1254.
    return valid || bytes.startsWith(Utf8Bom) ? text : platform::fromCodePage1254(bytes);
}

QStringList nkSplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // The LF of a CR LF pair is stepped over, so the pair ends one line and adds no empty one.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is a line of its own, but a closing break adds none: "a\n" gives
    // one line, "a\n\nb" gives three.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

namespace {

bool readTextLines(const QString &path, QStringList &lines, QString (*decode)(const QByteArray &))
{
    // Clearing first means a missing file leaves an empty list, not the caller's old lines.
    lines.clear();
    QFile file(path);
    // A missing file is an ordinary result, reported as false; a file that exists but cannot be
    // opened raises.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"Cannot read %1: %2"_s.arg(path, file.errorString()));
    lines = nkSplitLines(decode(file.readAll()));
    return true;
}

} // namespace

bool nkReadTextLines(const QString &path, QStringList &lines)
{
    return readTextLines(path, lines, nkDecodeUtf8);
}

bool nkReadTextLinesUtf8OrAnsi(const QString &path, QStringList &lines)
{
    return readTextLines(path, lines, nkDecodeUtf8OrAnsi);
}

void nkWriteTextLines(const QString &path, const QStringList &lines, NkFileAccess access)
{
    // The mark makes nkDecodeUtf8OrAnsi take the file as UTF-8. An empty list writes the mark
    // alone, which reads back as no lines.
    QByteArray content = Utf8Bom;
    for (const QString &line : lines) {
        content += nkEncodeUtf8(line);
        // Each line gets a break, the last one included. A line that holds a break itself comes
        // back as several lines.
        content += "\r\n";
    }
    nkWriteFileAtomically(path, content, access);
}

void nkWriteFileAtomically(const QString &path, const QByteArray &content, NkFileAccess access)
{
    // QSaveFile collects the content in a temporary file and replaces the target only in commit(),
    // so a failure before that leaves an existing file as it was.
    QSaveFile file(path);
    // The order matters: access is restricted before any content is written, and the first failing
    // step stops the ones after it, so commit() runs only after a complete write.
    if (!file.open(QIODevice::WriteOnly) || (access == NkFileAccess::OwnerOnly && !platform::restrictToOwner(file))
        || file.write(content) != content.size() || !file.commit())
        throw NkError(u"Cannot write %1: %2"_s.arg(path, file.errorString()));
}
