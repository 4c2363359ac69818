#pragma once
#include <QColor>
#include <QFont>
#include <QString>

class NkIniFile;
class QWidget;

// The look of one input field as InputStyle.ini keeps it: background colour
// (COLOR), font colour, size, name and style bits (bold 1, italic 2,
// underline 4, strike-out 8).
struct NkFieldLook
{
    QColor colour;
    QColor fontColour;
    int fontSize = 0;
    QString fontName;
    int fontStyle = 0;

    static NkFieldLook of(const QWidget &field);
    static int styleBits(const QFont &font);
    // Name, size and style bits as a font, and back.
    QFont font() const;
    void setFont(const QFont &font);
    // The section's values, the field's own where a key is missing.
    static NkFieldLook read(const NkIniFile &ini, const QString &section, const NkFieldLook &defaults);
    void write(NkIniFile &ini, const QString &section) const;
    void applyTo(QWidget &field) const;

    // Colours compare as RGB.
    bool operator==(const NkFieldLook &other) const;
};
