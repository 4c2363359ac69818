/*
 * Reads an INI file into memory, answers lookups from there and writes it back with its comments,
 * blank lines and order kept. The constructor sorts each line into a section header, an entry or
 * plain text; lines before the first header form the preamble, which the section lookups do not
 * search. Changes stay in memory until updateFile is called. Section and key names are compared
 * without regard to letter case.
 */
#include "core/files/IniFile.h"

#include "core/NkErrors.h"
#include "core/text/NkTextFile.h"

using namespace Qt::StringLiterals;

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Like the suite's programs, only control characters and blanks are trimmed:
// scrambled values may hold any other character at either end.
QString trimBlanks(const QString &text)
{
    // A no-break space (U+00A0) is above the blank, so it stays, whereas QString::trimmed would
    // drop it.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= u' ')
        ++start;
    while (end > start && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(start, end - start);
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

NkIniFile::NkIniFile(QString fileName, NkFileAccess access) : m_fileName(std::move(fileName)), m_access(access)
{
    QStringList lines;
    nkReadTextLines(m_fileName, lines);
    for (const QString &raw : lines) {
        const QString trimmed = trimBlanks(raw);
        // A header is tested before an entry, so "[a=b]" opens a section named "a=b". A repeated
        // header makes a second section of the same name instead of joining the first.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            m_sections.push_back({trimBlanks(trimmed.mid(1, trimmed.size() - 2)), {}});
            continue;
        }
        Line line;
        const qsizetype equals = trimmed.indexOf(u'=');
        // The first "=" splits the line, so "a=b=c" gives the key "a" and the value "b=c". A line
        // that begins with "=" has no key and is kept as plain text, as are comments.
        if (!trimmed.startsWith(u';') && equals > 0) {
            line.isEntry = true;
            line.key = trimBlanks(trimmed.left(equals));
            line.value = trimBlanks(trimmed.mid(equals + 1));
        } else {
            line.text = raw;
        }
        (m_sections.empty() ? m_preamble : m_sections.back().lines).push_back(std::move(line));
    }
}

const NkIniFile::Section *NkIniFile::findSection(const QString &name) const
{
    // Among sections of the same name the first wins, so entries of a later one are not found by
    // the lookups.
    for (const Section &section : m_sections)
        if (sameName(section.name, name))
            return &section;
    return nullptr;
}

const NkIniFile::Line *NkIniFile::findEntry(const Section &section, const QString &key)
{
    for (const Line &line : section.lines)
        if (line.isEntry && sameName(line.key, key))
            return &line;
    return nullptr;
}

QString NkIniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *found = findSection(section);
    const Line *entry = found ? findEntry(*found, key) : nullptr;
    // An entry with an empty value gives that empty text; the default is only for a missing
    // section or key.
    return entry ? entry->value : defaultValue;
}

bool NkIniFile::valueExists(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    return found && findEntry(*found, key);
}

bool NkIniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

QStringList NkIniFile::sectionNames() const
{
    QStringList names;
    for (const Section &section : m_sections)
        names << section.name;
    return names;
}

QList<std::pair<QString, QString>> NkIniFile::sectionValues(const QString &section) const
{
    QList<std::pair<QString, QString>> values;
    if (const Section *found = findSection(section))
        for (const Line &line : found->lines)
            if (line.isEntry)
                values.append({line.key, line.value});
    return values;
}

void NkIniFile::eraseSection(const QString &section)
{
    // Removes every section of that name, with its comments, not just the first one the lookups
    // would find.
    std::erase_if(m_sections, [&](const Section &s) { return sameName(s.name, section); });
}

void NkIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // The name must read back unchanged: outer blanks would be trimmed at the next load, and a
    // line break would split the header into two lines.
    if (hasLineBreak(section) || section.contains(u']') || trimBlanks(section) != section || section.isEmpty())
        throw NkError(u"%1: invalid section name \"%2\""_s.arg(m_fileName, section));
    // A key with "=" would be split too early on reading, one starting with ";" would come back as
    // a comment, and one starting with "[" could be taken for a header.
    if (hasLineBreak(key) || key.contains(u'=') || trimBlanks(key) != key || key.isEmpty() || key.startsWith(u'[')
        || key.startsWith(u';'))
        throw NkError(u"%1: invalid key name \"%2\" in section %3"_s.arg(m_fileName, key, section));
    // The rest of a broken value would be read as a separate line, perhaps as another entry or a
    // header.
    if (hasLineBreak(value))
        throw NkError(u"%1: the value of %2 in section %3 holds a line break"_s.arg(m_fileName, key, section));

    auto *target = const_cast<Section *>(findSection(section));
    if (!target) {
        // A new section ends with a blank line, as the suite's programs write them.
        m_sections.push_back({section, {Line{}}});
        // The pointer is taken after the insertion, because adding an element can move the
        // sections.
        target = &m_sections.back();
    }
    if (auto *entry = const_cast<Line *>(findEntry(*target, key))) {
        // Only the value changes; the entry keeps its place and the spelling of its key in the
        // file.
        entry->value = value;
        return;
    }
    // New keys go after the last non-blank line, so trailing blank lines stay
    // between this section and the next.
    auto insertAt = target->lines.end();
    // With the lines "a=1" and two blank ones, the position moves back from 3 to 1, so the new key
    // lands right after "a=1". In a section with only blank lines it reaches the beginning.
    while (insertAt != target->lines.begin() && !std::prev(insertAt)->isEntry
           && trimBlanks(std::prev(insertAt)->text).isEmpty())
        --insertAt;
    Line line;
    line.isEntry = true;
    line.key = key;
    line.value = value;
    target->lines.insert(insertAt, std::move(line));
}

void NkIniFile::updateFile() const
{
    QStringList out;
    const auto append = [&out](const std::vector<Line> &lines) {
        // Plain lines go out exactly as read, while entries are rebuilt: "a = 1" is written as
        // "a=1".
        for (const Line &line : lines)
            out << (line.isEntry ? line.key + u'=' + line.value : line.text);
    };
    append(m_preamble);
    for (const Section &section : m_sections) {
        out << u'[' + section.name + u']';
        append(section.lines);
    }
    nkWriteTextLines(m_fileName, out, m_access);
}
