/*
 * Loads a shared library at run time and calls its functions through a table of pointers, filled
 * once in the constructor. Calls look the name up there and cast the pointer to the signature of
 * its kind, so each name must go with the right signature.
 */
#include "core/senders/IntegrationLibrary.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"

using namespace Qt::StringLiterals;

namespace {

using DocumentExport = const char16_t *(*)(const char16_t *);
using RegisterExport = bool (*)(const char16_t *, const char16_t *);
using UnInstallExport = void (*)();

const QString RegisterName = u"RegisterDLL"_s;
const QString UnInstallName = u"UnInstall"_s;

} // namespace

NkIntegrationLibrary::NkIntegrationLibrary(const QString &filePath) : m_library(filePath)
{
    if (!m_library.load())
        throw NkError(nkTranslate(u"Entegrasyon kütüphanesi yüklenemedi : "_s) + m_library.errorString());
    // A name the library lacks is stored with a null pointer, which Has() and require() treat like
    // an unknown name.
    for (const char *name : ExportNames)
        m_exports.insert(QString::fromLatin1(name), m_library.resolve(name));
}

NkIntegrationLibrary::~NkIntegrationLibrary()
{
    // Must come before unload(), after which the pointer would lead into unmapped code.
    if (const QFunctionPointer unInstall = m_exports.value(UnInstallName))
        reinterpret_cast<UnInstallExport>(unInstall)();
    m_library.unload();
}

QStringList NkIntegrationLibrary::MissingExports() const
{
    QStringList missing;
    for (const char *name : ExportNames)
        if (!Has(QString::fromLatin1(name)))
            missing << QString::fromLatin1(name);
    return missing;
}

QFunctionPointer NkIntegrationLibrary::require(const QString &exportName) const
{
    const QFunctionPointer function = m_exports.value(exportName);
    if (!function)
        throw NkError(nkTranslate(u"Entegrasyon kütüphanesinde bu işlev yok : "_s) + exportName + u" ("_s
                      + m_library.fileName() + u')');
    return function;
}

QString NkIntegrationLibrary::Call(const QString &exportName, const QString &argument) const
{
    // These two exports have other signatures, so calling them through DocumentExport would be
    // undefined behaviour.
    if (exportName == RegisterName || exportName == UnInstallName)
        throw NkError(u"Not a document export: "_s + exportName);
    const auto function = reinterpret_cast<DocumentExport>(require(exportName));
    const char16_t *reply = function(reinterpret_cast<const char16_t *>(argument.utf16()));
    // Copies the text up to its terminating zero, so the caller doesn't depend on the library's
    // buffer; a null reply becomes a null QString.
    return reply ? QString::fromUtf16(reply) : QString();
}

std::optional<bool> NkIntegrationLibrary::Register(const QString &devCode, const QString &devPass) const
{
    // Keeps "no such export" apart from a false answer.
    if (!Has(RegisterName))
        return std::nullopt;
    const auto function = reinterpret_cast<RegisterExport>(require(RegisterName));
    return function(reinterpret_cast<const char16_t *>(devCode.utf16()),
                    reinterpret_cast<const char16_t *>(devPass.utf16()));
}
