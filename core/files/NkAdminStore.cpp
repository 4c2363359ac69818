/*
 * Keeps named settings bound to program variables and moves their values between those variables
 * and one enciphered line in a file. Load deciphers the file into m_lines as NAME=value lines,
 * LoadItem finds an item's line and converts its text, and Save goes the other way. The variables
 * hold the live values; m_lines is the text last read or written, from which settings added later
 * take theirs. Variables are held by raw pointer, so they must outlive their use by the store.
 * KeyDown separately tracks the typed access word and decides when the list opens.
 */
#include "core/files/NkAdminStore.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/cipher/NkLineCipher.h"
#include "core/text/NkConvert.h"
#include "core/text/NkTextEncodings.h"
#include "platform/CodePage1254.h"
#include "platform/OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A value's own line breaks travel inside its line as this marker.
const QString LineBreakMarker = u"^M"_s;

// Joins several lambdas into one callable, so std::visit picks the branch by the pointer type the
// variant holds.
template <typename... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// spelled out for compilers without aggregate deduction (clang before 17)
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// "True"/"False" in any case, or a number (0 is false).
std::optional<bool> booleanFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(u"true"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"false"_s, Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> number = NkConvert::NumberFromText(trimmed);
    return number ? std::optional<bool>(*number != 0) : std::nullopt;
}

template <typename Integer> std::optional<Integer> integerFromText(const QString &text)
{
    bool ok = false;
    // Parsed at 64 bits and then checked against the target's range, so for qint32 the text
    // 3000000000 gives no value instead of a wrapped number.
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (!ok || number < std::numeric_limits<Integer>::min() || number > std::numeric_limits<Integer>::max())
        return std::nullopt;
    return static_cast<Integer>(number);
}

const char *typeName(TauVarType type)
{
    // Indexed by the enum's value, so the order must follow TauVarType.
    static const char *const names[] = {"String", "Boolean", "Integer", "Int64", "Extended"};
    return names[type];
}

} // namespace

// ---- TNkStoreCollectionItem

TNkStoreCollectionItem::TNkStoreCollectionItem(TNkAdminStore &store, TauVarType varType, NkStoreVariable variable)
    : m_store(store), m_varType(varType), m_variable(variable)
{
}

void TNkStoreCollectionItem::SetName(const QString &name)
{
    const QString trimmed = name.trimmed();
    // An item may find itself here when it is renamed to its own name in another case; only a
    // different item is a clash. Blank names clash with each other too.
    const TNkStoreCollectionItem *other = m_store.FindItem(trimmed);
    if (other && other != this)
        throw NkError(u"\"%1\" adında item mevcuttur."_s.arg(trimmed));
    m_name = trimmed.toUpper();
}

QString TNkStoreCollectionItem::DisplayName() const
{
    return m_name.isEmpty() ? u"<.....>"_s : m_name;
}

QVariant TNkStoreCollectionItem::Value() const
{
    return std::visit(Overloaded{[](std::monostate) { return QVariant(); },
                                 [](auto *variable) { return QVariant::fromValue(*variable); }},
                      m_variable);
}

QString TNkStoreCollectionItem::ValueText() const
{
    return std::visit(
        Overloaded{[](std::monostate) { return QString(); }, [](QString *text) { return *text; },
                   [](bool *flag) { return *flag ? u"True"_s : u"False"_s; },
                   [](qint32 *number) { return QString::number(*number); },
                   [](qint64 *number) { return QString::number(*number); },
                   [](double *number) {
                       // Uses the default locale's decimal sign and up to 15 significant digits,
                       // so 0.1 + 0.2 comes out as 0,3 in a locale with a decimal comma.
                       QLocale locale;
                       locale.setNumberOptions(QLocale::OmitGroupSeparator);
                       return locale.toString(*number, 'g', 15);
                   }},
        m_variable);
}

bool TNkStoreCollectionItem::SetValueText(const QString &text)
{
    // Writes the variable only when the conversion gave a value, and tells the caller whether it
    // did.
    const auto assign = [](auto *variable, const auto &converted) {
        if (converted)
            *variable = *converted;
        return converted.has_value();
    };
    // Without a variable any text counts as accepted, so LoadItem reports no error for such a
    // setting.
    return std::visit(Overloaded{[](std::monostate) { return true; },
                                 [&](QString *variable) {
                                     *variable = text;
                                     return true;
                                 },
                                 [&](bool *variable) { return assign(variable, booleanFromText(text)); },
                                 [&](qint32 *variable) { return assign(variable, integerFromText<qint32>(text)); },
                                 [&](qint64 *variable) { return assign(variable, integerFromText<qint64>(text)); },
                                 [&](double *variable) { return assign(variable, NkConvert::NumberFromText(text)); }},
                      m_variable);
}

void TNkStoreCollectionItem::SetValue(const QVariant &value)
{
    const auto fail = [&] {
        throw NkError(u"\"%1\" is not a valid %2 value for %3"_s.arg(value.toString(),
                                                                       QLatin1StringView(typeName(m_varType)), m_name));
    };
    // Text goes through the same parser as the file. For a boolean, "abc" therefore raises, where
    // QVariant::toBool would take it as true.
    if (value.typeId() == QMetaType::QString) {
        if (!SetValueText(value.toString()))
            fail();
        return;
    }
    std::visit(Overloaded{[](std::monostate) {}, [&](QString *variable) { *variable = value.toString(); },
                          [&](bool *variable) { *variable = value.toBool(); },
                          [&](qint32 *variable) { *variable = NkConvert::VarToInteger(value, 0); },
                          [&](qint64 *variable) { *variable = NkConvert::VarToLargeint(value, 0); },
                          [&](double *variable) {
                              // Checked before the write, so a value that is no number leaves the
                              // variable as it was.
                              bool ok = false;
                              const double number = value.toDouble(&ok);
                              if (!ok)
                                  fail();
                              *variable = number;
                          }},
               m_variable);
}

// ---- TNkAdminStore

TNkAdminStore::TNkAdminStore(QObject *owner) : QObject(owner) {}

TNkAdminStore::~TNkAdminStore() = default;

void TNkAdminStore::SetFileName(const QString &fileName)
{
    // Setting the same path again does not read the file again.
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    // Load has to come first, because LoadItem searches the lines it fills. An item without a line
    // in the new file keeps its variable's current value.
    Load();
    for (const auto &item : m_items)
        LoadItem(*item);
}

TNkStoreCollectionItem *TNkAdminStore::AddStoreItem(const QString &Name, const QString &Aciklama,
                                                    NkStoreVariable Degisken, TauVarType VarType, bool IniSave)
{
    // A taken name returns before the type check and leaves the first setting's binding alone.
    if (FindItem(Name))
        return nullptr;
    // The variant's index is one above the enum value because monostate takes index 0: bool * is
    // at 2 while auVtBoolean is 1. A setting without a variable may name any type.
    const bool typeMatches = std::holds_alternative<std::monostate>(Degisken)
                             || static_cast<int>(Degisken.index()) == static_cast<int>(VarType) + 1;
    if (!typeMatches)
        throw NkError(u"Administrator setting %1: the variable is not of type %2"_s.arg(Name.trimmed(),
                                                                                         QLatin1StringView(typeName(VarType))));
    auto item = std::make_unique<TNkStoreCollectionItem>(*this, VarType, Degisken);
    item->SetName(Name);
    item->Aciklama = Aciklama;
    // Must be set before LoadItem runs, which returns at once for an item not kept in the file.
    item->IniSave = IniSave;
    // The vector holds pointers, so the address returned below stays valid while more items are
    // added.
    m_items.push_back(std::move(item));
    LoadItem(*m_items.back());
    return m_items.back().get();
}

TNkStoreCollectionItem *TNkAdminStore::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw NkError(u"List index (%1) out of bounds"_s.arg(index));
    return m_items[static_cast<std::size_t>(index)].get();
}

TNkStoreCollectionItem *TNkAdminStore::FindItem(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (const auto &item : m_items)
        if (item->Name().compare(wanted, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

void TNkAdminStore::ChangeValue(TNkStoreCollectionItem &item, const QVariant &newValue)
{
    // The callback runs while the variable still holds the old value, and it has already run if
    // SetValue then raises.
    if (OnStoreChangeValue)
        OnStoreChangeValue(item, item.Value(), newValue);
    item.SetValue(newValue);
}

void TNkAdminStore::NoteLoadError(const QString &error)
{
    // Messages add up one per line, since one load can meet several bad values.
    const QString line = u"%1: %2"_s.arg(QDir::toNativeSeparators(m_fileName), error);
    m_loadError = m_loadError.isEmpty() ? line : m_loadError + u"\n"_s + line;
    HataLogYaz(line);
}

void TNkAdminStore::Load()
{
    // Cleared before any return, so a load that finds nothing keeps neither lines nor errors of
    // the previous file.
    m_lines.clear();
    m_loadError.clear();
    QFile file(m_fileName);
    if (m_fileName.isEmpty() || !file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        NoteLoadError(u"cannot be read (%1); the settings keep their defaults"_s.arg(file.errorString()));
        return;
    }
    // Trimming drops the line end that Save puts after the enciphered text.
    const QString line = platform::fromCodePage1254(file.readAll()).trimmed();
    // A file that does not decipher is reported through LoadError and does not raise out of
    // SetFileName; m_lines then stays empty.
    try {
        const QString plain = NkLineCipher::decipherChecked(line, NkLineCipher::protocolKey());
        m_lines = plain.split(u"\r\n"_s, Qt::SkipEmptyParts);
    } catch (const NkError &error) {
        NoteLoadError(error.message() + u"; the settings keep their defaults"_s);
    }
}

void TNkAdminStore::LoadItem(TNkStoreCollectionItem &item)
{
    if (!item.IniSave)
        return;
    // The "=" belongs to the prefix, so a setting named DEBUG does not pick up a DEBUGMODE= line.
    const QString prefix = item.Name() + u'=';
    for (const QString &line : std::as_const(m_lines)) {
        if (!line.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString value = NkText::DecodeLineBreak(line.mid(prefix.size()), LineBreakMarker);
        // A blank value leaves the variable alone and is not an error.
        if (!value.trimmed().isEmpty() && !item.SetValueText(value))
            NoteLoadError(u"%1 is not a valid %2 value; the setting keeps its default"_s.arg(
                line, QLatin1StringView(typeName(item.VarType()))));
        // The first line with the name decides, even when its value was rejected.
        return;
    }
}

void TNkAdminStore::Save()
{
    if (m_fileName.isEmpty())
        throw NkError(u"The administrator store has no file name"_s);
    // Built from the variables as they are now, so changes the program made directly are saved
    // too. Lines in the old file whose names are not registered are not carried over.
    QStringList lines;
    for (const auto &item : m_items)
        if (item->IniSave)
            lines << item->Name() + u'=' + NkText::ReplaceLineBreaks(item->ValueText(), LineBreakMarker);
    const QString plain = lines.join(u"\r\n"_s).trimmed();
    const QString line = NkLineCipher::encipher(plain, NkLineCipher::protocolKey());

    const auto failed = [this](const QString &why) {
        return NkError(u"The administrator store could not be written to %1: %2"_s.arg(
            QDir::toNativeSeparators(m_fileName), why));
    };
    if (!QDir().mkpath(QFileInfo(m_fileName).absolutePath()))
        throw failed(u"the folder cannot be created"_s);
    // Data goes to a temporary file that commit() renames over the target, so a throw before that
    // leaves the old store in place.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || !platform::restrictToOwner(file))
        throw failed(file.errorString());
    // a short write (a full disk) is no error to QSaveFile: it would commit the cut file
    const QByteArray bytes = line.toLatin1() + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw failed(file.errorString());
    // Updated only after the commit, so a setting added later loads what the file now holds.
    m_lines = plain.split(u"\r\n"_s, Qt::SkipEmptyParts);
}

QString TNkAdminStore::ShortCut()
{
    return u"Shift+Ctrl+Alt+A"_s;
}

QString TNkAdminStore::ShortCutPass()
{
    return nkSetting(NkSettingKeys::AdminStorePass);
}

// Gathers the access word key by key, ignoring case. With the word "abc", A and B keep it waiting,
// C opens the list, and a wrong key ends the typing, so the shortcut has to be pressed again.
void TNkAdminStore::KeyDown(const QString &shortcutText)
{
    if (m_typing) {
        m_typed += shortcutText;
        const QString typed = m_typed.toLower();
        const QString pass = ShortCutPass().toLower();
        if (typed == pass) {
            // Reset before OpenList, because the list is modal and its own key-downs come back
            // into this method while it is open.
            m_typed.clear();
            m_typing = false;
            OpenList();
        } else if (!pass.startsWith(typed)) {
            m_typed.clear();
            m_typing = false;
        }
        return;
    }
    m_typed.clear();
    if (shortcutText != ShortCut())
        return;
    if (m_adminModu)
        OpenList();
    else
        m_typing = true;
}

void TNkAdminStore::OpenList()
{
    // Set before the form is shown, so code that runs while it is open already sees administrator
    // mode.
    m_adminModu = true;
    if (ListOpener)
        ListOpener(*this);
}
