// Translation lookup and folders of the general component.
#include "core/genel/NkGenelCmp.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/NkTranslator.h"
#include "core/ProgramFolders.h"
#include "core/files/DatabaseLayout.h"
#include "platform/ProgramFolder.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

NkTranslator *translatorOf(QObject *fileSearch)
{
    // Gives null for a null object and for one of another type; callers treat both as having no
    // language file.
    return qobject_cast<NkTranslator *>(fileSearch);
}

// The file's value for the text in key form, or the text itself when the file
// has none; escapes are still to be resolved.
QString lookUp(NkTranslator &translator, const QString &text)
{
    const QString answer = translator.DegerBul(nkLanguageKey(text), true);
    return answer.isEmpty() ? text : answer;
}

// Per-user folders are named by the user; a name must not lead elsewhere.
QString userFolderName(const QString &userName)
{
    // Separators and the two dot names are refused because the name becomes one path segment. An
    // empty name passes, and each caller chooses its own replacement.
    if (userName.contains(u'/') || userName.contains(u'\\') || userName == u"."_s || userName == u".."_s)
        throw NkError(u"The user name \"%1\" cannot name a folder"_s.arg(userName));
    return userName;
}

} // namespace

void TNkGenelCmp::BindLanguageLookup()
{
    // Only the component that First() returns may install the lookup; calls on others change
    // nothing.
    if (First() != this)
        return;
    if (!translatorOf(FileSearch)) {
        ReleaseLanguageLookup();
        return;
    }
    // The lambda holds a QPointer to the translator, not this component. Once the translator is
    // destroyed the pointer is null and texts come back unchanged. Assigning another FileSearch
    // has no effect on it until this method is called again.
    nkInstallTranslationLookup([translator = QPointer<QObject>(FileSearch)](const QString &text) {
        NkTranslator *bound = translatorOf(translator.data());
        return bound ? lookUp(*bound, text) : text;
    });
    m_installedLanguageLookup = true;
}

void TNkGenelCmp::ReleaseLanguageLookup()
{
    // Only the component that installed the lookup removes it, so releasing another one leaves
    // translation working.
    if (m_installedLanguageLookup)
        nkInstallTranslationLookup({});
    m_installedLanguageLookup = false;
}

QString TNkGenelCmp::_(const QString &text) const
{
    NkTranslator *translator = translatorOf(FileSearch);
    // Decoding comes last because the file's answer and the fallback text both still carry their
    // escapes.
    return LangStrDecode(translator ? lookUp(*translator, text) : text);
}

QString TNkGenelCmp::LangStrEncode(const QString &text)
{
    return nkLanguageKey(text);
}

QString TNkGenelCmp::LangStrDecode(const QString &text)
{
    return nkResolveEscapes(text);
}

void TNkGenelCmp::ControlDilYukle(QObject *form) const
{
    if (NkTranslator *translator = translatorOf(FileSearch))
        translator->DilDosyasiYukle(form, false);
}

bool TNkGenelCmp::TurkceAraYuz() const
{
    NkTranslator *translator = translatorOf(FileSearch);
    // Without a language file the program shows its built-in texts, which are Turkish.
    if (!translator)
        return true;
    // The names are compared exactly, in lower case, with and without the Turkish letters.
    const QString name = nkLanguageFileName(translator->Filename());
    return name == u"türkçe.lng"_s || name == u"turkce.lng"_s;
}

QString TNkGenelCmp::ProgramDizini() const
{
    return platform::programFolder();
}

QString TNkGenelCmp::DataDizini() const
{
    return nkEnsureFolder(ProgramDizini() + u"Settings/"_s);
}

QString TNkGenelCmp::IniDizini() const
{
    const QString user = userFolderName(KullaniciAdi);
    // For the user ALI this is Settings/Ini/ALI/ below the program folder; without a user it is
    // Settings/Ini/ itself. The form, grid and shortcut folders hang below it, so they are per
    // user as well.
    return nkEnsureFolder(DataDizini() + u"Ini/"_s + (user.isEmpty() ? QString() : user + u'/'));
}

QString TNkGenelCmp::FormAyarDizini() const
{
    return nkEnsureFolder(IniDizini() + u"FormSetting/"_s);
}

QString TNkGenelCmp::GridDizini() const
{
    return nkEnsureFolder(IniDizini() + u"Grid/"_s);
}

QString TNkGenelCmp::KisayolDizini() const
{
    return nkEnsureFolder(IniDizini() + u"ShortCuts/"_s);
}

QString TNkGenelCmp::TempDizini() const
{
    const QString user = userFolderName(KullaniciAdi);
    // Unlike in IniDizini, an empty user name gets a folder of its own, TEMP/ADMIN/, so temporary
    // files do not land directly in TEMP/.
    return nkEnsureFolder(ProgramDizini() + u"TEMP/"_s + (user.isEmpty() ? u"ADMIN"_s : user) + u'/');
}

QString TNkGenelCmp::TempFileDizini() const
{
    return nkEnsureFolder(TempDizini() + u"FileTemp/"_s);
}

QString TNkGenelCmp::UtilsDizini()
{
    return NkDatabaseLayout::UtilsDizini();
}
