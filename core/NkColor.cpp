/*
 * Turns stored colour numbers into QColor, taking system colours from a palette and splitting the
 * others into their bytes.
 */
#include "core/NkColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The role that plays the same part here as the system colour of that
// number where the files were written.
QPalette::ColorRole roleOfSystemColour(quint8 number)
{
    // Several numbers share a role, and those not listed, such as 0 or 15, become Button.
    switch (number) {
    case 1: case 4: case 30: return QPalette::Window;
    case 5: return QPalette::Base;
    case 6: case 21: return QPalette::Shadow;
    case 7: return QPalette::WindowText;
    case 8: case 19: return QPalette::Text;
    case 2: case 13: case 27: case 28: case 29: return QPalette::Highlight;
    case 9: case 14: return QPalette::HighlightedText;
    case 3: return QPalette::Mid;
    case 17: return QPalette::PlaceholderText;
    case 12: case 16: return QPalette::Dark;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 26: return QPalette::Link;
    default: return QPalette::Button;
    }
}

} // namespace

QColor nkColorFromValue(quint32 value, const QPalette &palette)
{
    // -16777211 is 0xFF000005, so the low byte 5 selects Base, in the Active group even for an
    // inactive window.
    if (nkIsSystemColour(value))
        return palette.color(QPalette::Active, roleOfSystemColour(quint8(value & 0xFF)));
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor nkColorFromValue(quint32 value)
{
    // Without a GUI application there is no application palette to ask.
    return nkColorFromValue(value, qGuiApp ? QGuiApplication::palette() : QPalette());
}
