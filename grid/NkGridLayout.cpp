/*
 * Loads and saves a grid's column order, look and frozen-column count. Reading first turns a
 * binary ".ini" into the ".agr" text form, so the rest of the read deals with ".agr" alone. Its
 * sections are then applied one after another to the caller's column vector, moving and restyling
 * columns in place. Writing stores the vector position as INDEX, which is what a later read uses
 * to restore the order. The special section SELFGRID holds the grid-wide value and decides whether
 * a read reports success.
 */
#include "grid/NkGridLayout.h"

#include "core/NkErrors.h"
#include "core/files/IniFile.h"
#include "platform/CodePage1254.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace NkGridLayout {

namespace {

constexpr qint64 legacyRecordSize = 492;
const QString selfGrid = QStringLiteral("SELFGRID");

// Decodes a length-prefixed string in a 51-byte slot: the text at offset 64 has its length in byte
// 64 and its characters in 65 to 114, and the next slot starts at 115. The cap of 50 keeps a bad
// length from reading into the neighbouring slot; the quint8 cast keeps lengths above 127 from
// turning negative where char is signed.
QString shortText(const char *record, int offset)
{
    const int length = qMin(int(quint8(record[offset])), 50);
    return platform::fromCodePage1254(QByteArrayView(record + offset + 1, length));
}

quint32 legacyColour(const char *record, int offset)
{
    return qFromLittleEndian<quint32>(record + offset);
}

// One bit per style, so 5 gives bold and underline; cleared bits switch a style off rather than
// leave it as it was.
void applyStyleBits(QFont &font, quint8 bits)
{
    font.setBold(bits & 1);
    font.setItalic(bits & 2);
    font.setUnderline(bits & 4);
    font.setStrikeOut(bits & 8);
}

// Overwrites one column from a full record of legacyRecordSize bytes, which the caller must have
// checked. FieldName is replaced too, so the later write names its section after the record's
// field. Point sizes are raised to at least 1 because Qt rejects zero, a zero background becomes
// the window colour, and the button style is limited to 0 to 2 before the enum cast.
void applyLegacyRecord(const char *record, TNkGridColumn &column)
{
    column.TitleFont.setFamily(shortText(record, 0));
    column.TitleFont.setPointSize(qMax(1, int(qFromLittleEndian<quint16>(record + 52))));
    applyStyleBits(column.TitleFont, quint8(record[54]));
    column.TitleFontColor = legacyColour(record, 56);
    column.TitleColor = legacyColour(record, 60);
    column.TitleCaption = shortText(record, 64);
    column.Font.setFamily(shortText(record, 115));
    column.Font.setPointSize(qMax(1, int(qFromLittleEndian<quint16>(record + 166))));
    column.FontColor = legacyColour(record, 168);
    applyStyleBits(column.Font, quint8(record[172]));
    const quint32 background = legacyColour(record, 176);
    column.Color = background == 0 ? NkGridColor::clWindow : background;
    column.Width = qFromLittleEndian<qint32>(record + 180);
    column.FieldName = shortText(record, 185);
    column.Visible = record[184] != 0;
    column.ReadOnly = record[236] != 0;
    column.Buttons = TNkGridColumn::ButtonStyle(qBound(0, int(quint8(record[237])), 2));
}

// The older binary layout: applied when it matches the columns, kept aside as
// ".bak" when it does not; the ".agr" layout replaces it in both cases.
void convertLegacy(const QString &iniName, TNkGridColumns &columns, int fixedCols)
{
    // The exact lower-case suffix "ini" is required; the backup name below relies on it when it
    // cuts three characters.
    if (QFileInfo(iniName).suffix() != u"ini" || !QFileInfo::exists(iniName))
        return;
    QFile file(iniName);
    if (file.open(QIODevice::ReadOnly)) {
        // Integer division ignores a trailing partial record: with 3 columns, any size from 1476
        // to 1967 bytes counts as a match.
        if (file.size() / legacyRecordSize != qint64(columns.size())) {
            file.close();
            const QString backup = iniName.left(iniName.size() - 3) + QStringLiteral("bak");
            // QFile::rename does not overwrite, so an earlier backup has to go first.
            QFile::remove(backup);
            QFile::rename(iniName, backup);
        } else {
            for (TNkGridColumn &column : columns) {
                const QByteArray record = file.read(legacyRecordSize);
                // A short read ends the loop; the remaining columns keep the settings they came
                // with.
                if (record.size() != legacyRecordSize)
                    break;
                applyLegacyRecord(record.constData(), column);
            }
            // Closed before write, which deletes this file; some platforms refuse to delete an
            // open one.
            file.close();
        }
    }
    write(iniName, columns, fixedCols);
}

// A missing key yields the window colour, but text that is present and unreadable throws, which
// ends the reading of the whole layout.
quint32 readColour(const NkIniFile &ini, const QString &section, const QString &key)
{
    quint32 colour = NkGridColor::clWindow;
    const QString text = ini.readString(section, key, QStringLiteral("clWindow"));
    if (!NkGridColor::fromText(text, colour))
        throw NkError(QStringLiteral("'%1' is not a valid colour").arg(text));
    return colour;
}

// Unlike colours, a missing or non-numeric value is no error: it falls back to the default.
int readInteger(const NkIniFile &ini, const QString &section, const QString &key, int defaultValue)
{
    bool ok = false;
    const int value = ini.readString(section, key, QString()).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

// Sections are matched to columns by exact field name; one without a column, as for a field no
// longer shown, is skipped. The move comes before the colours are read, so a bad colour leaves the
// column in its new place with its old look.
void applySection(const NkIniFile &ini, const QString &section, int sectionIndex, TNkGridColumns &columns)
{
    if (section.isEmpty())
        return;
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [&](const TNkGridColumn &column) { return column.FieldName == section; });
    if (found == columns.end())
        return;
    int position = int(found - columns.begin());
    // A section without INDEX takes its place in the file, and the bound keeps the target inside
    // the vector. With columns A, B, C and INDEX 0 for C, C is taken out and put back in front,
    // giving C, A, B. Later sections work on this new order.
    const int wanted = qBound(0, readInteger(ini, section, QStringLiteral("INDEX"), sectionIndex), int(columns.size()) - 1);
    if (wanted != position) {
        TNkGridColumn moved = std::move(columns[size_t(position)]);
        columns.erase(columns.begin() + position);
        columns.insert(columns.begin() + wanted, std::move(moved));
        position = wanted;
    }
    TNkGridColumn &column = columns[size_t(position)];
    const quint32 background = readColour(ini, section, QStringLiteral("COLOR"));
    // A black background is read as the window colour, matching the treatment of zero in the
    // binary records.
    column.Color = background == NkGridColor::clBlack ? NkGridColor::clWindow : background;
    column.Visible = readInteger(ini, section, QStringLiteral("VISIBLE"), 1) != 0;
    column.Width = readInteger(ini, section, QStringLiteral("WIDTH"), column.Width);
    column.Font.setFamily(ini.readString(section, QStringLiteral("FONT_NAME"), QStringLiteral("MS Sans Serif")));
    column.FontColor = readColour(ini, section, QStringLiteral("FONT_COLOR"));
    column.Font.setPointSize(qMax(1, readInteger(ini, section, QStringLiteral("FONT_SIZE"), 8)));
    // Only the value 1 switches a style on, whereas VISIBLE accepts any number other than 0.
    const auto flag = [&](const char *key) { return readInteger(ini, section, QString::fromLatin1(key), 0) == 1; };
    column.Font.setBold(flag("FONT_BOLD"));
    column.Font.setItalic(flag("FONT_ITALIC"));
    column.Font.setUnderline(flag("FONT_UNDERLINE"));
    column.Font.setStrikeOut(flag("FONT_STRIKEOUT"));
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Swaps whatever follows the last dot, so "liste.ini" becomes "liste.agr"; a name without a suffix
// just gains ".agr".
QString agrName(const QString &iniName)
{
    const QFileInfo info(iniName);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? iniName : iniName.left(iniName.size() - suffix.size() - 1);
    return stem + QStringLiteral(".agr");
}

bool read(const QString &iniName, TNkGridColumns &columns, int &fixedCols)
{
    convertLegacy(iniName, columns, fixedCols);
    try {
        const NkIniFile ini(agrName(iniName));
        const QStringList sections = ini.sectionNames();
        for (int i = 0; i < sections.size(); ++i)
            applySection(ini, sections[i], i, columns);
        // Without this section fixedCols stays untouched and the result is false, although the
        // columns may already have changed. After a conversion the section exists, holding the
        // caller's own count.
        if (!ini.sectionExists(selfGrid))
            return false;
        fixedCols = readInteger(ini, selfGrid, QStringLiteral("FIXEDCOLS"), 0);
        return true;
    } catch (const std::exception &) {
        // a damaged layout keeps what was applied before the damage
        return false;
    }
}

void write(const QString &iniName, const TNkGridColumns &columns, int fixedCols)
{
    if (QFileInfo(iniName).suffix() == u"ini")
        QFile::remove(iniName);
    NkIniFile ini(agrName(iniName));
    try {
        for (int i = 0; i < int(columns.size()); ++i) {
            const TNkGridColumn &column = columns[size_t(i)];
            if (column.FieldName.trimmed().isEmpty())
                continue;
            const QString &section = column.FieldName;
            // Erasing first drops keys this version of the section does not write, while sections
            // of other fields stay in the file.
            ini.eraseSection(section);
            ini.writeString(section, QStringLiteral("INDEX"), QString::number(i));
            ini.writeString(section, QStringLiteral("COLOR"), NkGridColor::toText(column.Color));
            ini.writeString(section, QStringLiteral("VISIBLE"), flagText(column.Visible));
            ini.writeString(section, QStringLiteral("WIDTH"), QString::number(column.Width));
            ini.writeString(section, QStringLiteral("FONT_NAME"), column.Font.family());
            ini.writeString(section, QStringLiteral("FONT_COLOR"), NkGridColor::toText(column.FontColor));
            ini.writeString(section, QStringLiteral("FONT_SIZE"), QString::number(column.Font.pointSize()));
            ini.writeString(section, QStringLiteral("FONT_BOLD"), flagText(column.Font.bold()));
            ini.writeString(section, QStringLiteral("FONT_ITALIC"), flagText(column.Font.italic()));
            ini.writeString(section, QStringLiteral("FONT_UNDERLINE"), flagText(column.Font.underline()));
            ini.writeString(section, QStringLiteral("FONT_STRIKEOUT"), flagText(column.Font.strikeOut()));
        }
        ini.eraseSection(selfGrid);
        ini.writeString(selfGrid, QStringLiteral("FIXEDCOLS"), QString::number(fixedCols));
    } catch (const std::exception &) {
        // what could be written is still saved
    }
    // Outside the try block so that the sections completed before an error still reach the disk.
    ini.updateFile();
}

} // namespace NkGridLayout
