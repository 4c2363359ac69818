/*
 * Builds in memory a small 32-bit PE file whose only section is a version resource, for code that
 * looks up a program's ProductVersion. Nested blocks form the version data, image wraps them in a
 * resource tree and puts the headers in front, and a helper at the end does it all in one call.
 * Many offsets are fixed numbers, so changing the size of one structure means correcting those
 * that point past it.
 */
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <cstring>
#include <utility>

// Minimal PE images with a version resource, built the way the linker lays
// them out: one ".rsrc" section, the resource tree type 16 / id 1 / language.
class PeBuilder
{
public:
    // The 6-byte head is put in front last, because it holds the total length; until then the
    // padding counts it as already there. "Translation" takes 24 bytes with its zero, 30 with the
    // head, so 2 bytes of padding bring its value to offset 32. The length has 16 bits, which
    // limits a block to 65,535 bytes. The value length is written as passed, not checked.
    static QByteArray block(const QString &key, const QByteArray &value, quint16 type, quint16 valueLength,
                            const QList<QByteArray> &children = {})
    {
        QByteArray body;
        body.append(utf16(key));
        pad(body, 6);
        body.append(value);
        for (const QByteArray &child : children) {
            pad(body, 6);
            body.append(child);
        }
        QByteArray head;
        appendU16(head, quint16(6 + body.size()));
        appendU16(head, valueLength);
        appendU16(head, type);
        return head + body;
    }
    static QByteArray text(const QString &key, const QString &value)
    {
        const QByteArray bytes = utf16(value);
        // Text values are measured in UTF-16 units, including the closing zero: "X" takes 4 bytes
        // and has length 2.
        return block(key, bytes, 1, quint16(bytes.size() / 2));
    }
    static QByteArray versionInfo(const QList<std::pair<QString, QString>> &tables, quint16 language, quint16 codePage)
    {
        QByteArray translation;
        appendU16(translation, language);
        appendU16(translation, codePage);
        return versionInfo(tables, translation);
    }
    // The translation's value as given, claimed 4 bytes long whatever it holds.
    static QByteArray versionInfo(const QList<std::pair<QString, QString>> &tables, const QByteArray &translation)
    {
        QList<QByteArray> stringTables;
        for (const auto &[name, version] : tables)
            stringTables << block(name, {}, 1, 0, {text(QStringLiteral("CompanyName"), QStringLiteral("X")), text(QStringLiteral("ProductVersion"), version)});
        // Only the signature is filled in. The binary version numbers stay 0, so the version can
        // be read from the strings alone.
        QByteArray fixed(52, 0);
        qToLittleEndian<quint32>(0xFEEF04BD, fixed.data());
        return block(QStringLiteral("VS_VERSION_INFO"), fixed, 0, 52,
                     {block(QStringLiteral("StringFileInfo"), {}, 1, 0, stringTables),
                      block(QStringLiteral("VarFileInfo"), {}, 1, 0, {block(QStringLiteral("Translation"), translation, 0, 4)})});
    }
    static QByteArray image(const QByteArray &version)
    {
        constexpr quint32 SectionRva = 0x1000, SectionFile = 0x200;
        QByteArray rsrc;
        // A directory with one entry takes 24 bytes, so the three lie at 0, 0x18 and 0x30, and the
        // data entry at 0x48. The high bit marks an offset to a further directory; the third entry
        // lacks it because it leads to data.
        directory(rsrc, 16, 0x80000000u | 0x18);
        directory(rsrc, 1, 0x80000000u | 0x30);
        directory(rsrc, 0x41F, 0x48);
        // The data entry holds an address in the loaded image, not an offset in the section:
        // 0x1058 here, which is 0x258 in the file.
        appendU32(rsrc, SectionRva + 0x58);
        appendU32(rsrc, quint32(version.size()));
        appendU32(rsrc, 0);
        appendU32(rsrc, 0);
        rsrc.append(QByteArray(0x58 - rsrc.size(), 0));
        rsrc.append(version);

        QByteArray file(SectionFile, 0);
        file[0] = 'M';
        file[1] = 'Z';
        qToLittleEndian<quint32>(0x40, file.data() + 0x3C);
        char *pe = file.data() + 0x40;
        memcpy(pe, "PE\0\0", 4);
        qToLittleEndian<quint16>(0x14C, pe + 4);       // machine
        qToLittleEndian<quint16>(1, pe + 6);           // sections
        qToLittleEndian<quint16>(224, pe + 20);        // optional header size
        char *optional = pe + 24;
        qToLittleEndian<quint16>(0x10B, optional);
        // The resource entry is the third of the 8-byte data directories, which begin at offset 96
        // of a 32-bit optional header.
        qToLittleEndian<quint32>(SectionRva, optional + 96 + 2 * 8);
        qToLittleEndian<quint32>(quint32(rsrc.size()), optional + 96 + 2 * 8 + 4);
        char *section = optional + 224;
        memcpy(section, ".rsrc", 5);
        qToLittleEndian<quint32>(quint32(rsrc.size()), section + 8);
        qToLittleEndian<quint32>(SectionRva, section + 12);
        qToLittleEndian<quint32>(quint32(rsrc.size()), section + 16);
        qToLittleEndian<quint32>(SectionFile, section + 20);
        return file + rsrc;
    }

private:
    static QByteArray utf16(const QString &text)
    {
        QByteArray bytes;
        for (QChar c : text)
            appendU16(bytes, c.unicode());
        appendU16(bytes, 0);
        return bytes;
    }
    static void pad(QByteArray &body, int headerSize)
    {
        while ((headerSize + body.size()) % 4)
            body.append('\0');
    }
    static void appendU16(QByteArray &bytes, quint16 value)
    {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    }
    static void appendU32(QByteArray &bytes, quint32 value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    }
    static void directory(QByteArray &bytes, quint32 id, quint32 offset)
    {
        // These zeros cover the directory's fields up to the count of named entries; the 1 that
        // follows counts the entries with a numeric id.
        bytes.append(QByteArray(14, 0));
        appendU16(bytes, 1);
        appendU32(bytes, id);
        appendU32(bytes, offset);
    }
};

// A program file whose version resource carries the ProductVersion, as the
// suite's programs are found by.
inline QByteArray nkProgramFileWithVersion(const QString &productVersion)
{
    // The table's name is the language and the code page in hexadecimal. It must match the two
    // numbers passed after it, since a reader builds the name from the translation.
    return PeBuilder::image(PeBuilder::versionInfo({{QStringLiteral("041F04E6"), productVersion}}, 0x41F, 0x4E6));
}
