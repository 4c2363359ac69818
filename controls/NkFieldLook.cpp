/*
 * Moves the look of an input field between a live widget, a section of an ini file and a plain
 * struct that can be compared. A look taken from a widget can serve as the defaults for reading,
 * so that stored values override it one by one, and the result can then be put back on the widget.
 * Writing uses the same five keys that reading looks up. The font travels as family, point size
 * and style bits and is rebuilt from them when applied.
 */
#include "controls/NkFieldLook.h"

#include "core/NkColor.h"
#include "core/files/IniFile.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

enum StyleBit { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

// Empty text and text that is not a whole number give the default: " 12 " reads as 12, "12px"
// falls back.
int readInt(const NkIniFile &ini, const QString &section, const QString &key, int defaultValue)
{
    bool ok = false;
    const int value = ini.readString(section, key, {}).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace

int NkFieldLook::styleBits(const QFont &font)
{
    // A bold, underlined font gives 1 + 4 = 5.
    return (font.bold() ? Bold : 0) | (font.italic() ? Italic : 0) | (font.underline() ? Underline : 0)
           | (font.strikeOut() ? StrikeOut : 0);
}

QFont NkFieldLook::font() const
{
    QFont shown(fontName);
    // A font sized in pixels reports a point size of -1, which is stored as it is. The size is
    // then left at Qt's default, because Qt rejects sizes of zero or less.
    if (fontSize > 0)
        shown.setPointSize(fontSize);
    shown.setBold(fontStyle & Bold);
    shown.setItalic(fontStyle & Italic);
    shown.setUnderline(fontStyle & Underline);
    shown.setStrikeOut(fontStyle & StrikeOut);
    return shown;
}

void NkFieldLook::setFont(const QFont &chosen)
{
    fontName = chosen.family();
    fontSize = chosen.pointSize();
    fontStyle = styleBits(chosen);
}

NkFieldLook NkFieldLook::of(const QWidget &field)
{
    const QFont font = field.font();
    return {field.palette().color(QPalette::Base), field.palette().color(QPalette::Text), font.pointSize(),
            font.family(), styleBits(font)};
}

NkFieldLook NkFieldLook::read(const NkIniFile &ini, const QString &section, const NkFieldLook &defaults)
{
    NkFieldLook look = defaults;
    look.colour = nkColorFromValue(quint32(readInt(ini, section, u"COLOR"_s, int(nkColorValue(defaults.colour)))));
    look.fontColour =
        nkColorFromValue(quint32(readInt(ini, section, u"FONT_COLOR"_s, int(nkColorValue(defaults.fontColour)))));
    look.fontSize = readInt(ini, section, u"FONT_SIZE"_s, defaults.fontSize);
    look.fontName = ini.readString(section, u"FONT_NAME"_s, defaults.fontName);
    look.fontStyle = readInt(ini, section, u"FONT_STYLE"_s, defaults.fontStyle);
    return look;
}

void NkFieldLook::write(NkIniFile &ini, const QString &section) const
{
    ini.writeString(section, u"COLOR"_s, QString::number(nkColorValue(colour)));
    ini.writeString(section, u"FONT_COLOR"_s, QString::number(nkColorValue(fontColour)));
    ini.writeString(section, u"FONT_SIZE"_s, QString::number(fontSize));
    ini.writeString(section, u"FONT_NAME"_s, fontName);
    ini.writeString(section, u"FONT_STYLE"_s, QString::number(fontStyle));
}

void NkFieldLook::applyTo(QWidget &field) const
{
    // Starting from the field's own palette keeps its other colour roles.
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Text, fontColour);
    field.setPalette(palette);
    field.setFont(font());
}

bool NkFieldLook::operator==(const NkFieldLook &other) const
{
    return nkColorValue(colour) == nkColorValue(other.colour) && nkColorValue(fontColour) == nkColorValue(other.fontColour)
           && fontSize == other.fontSize && fontName == other.fontName && fontStyle == other.fontStyle;
}
