/*
 * Loads resources into memory under the paths they are served by and looks them up again. The
 * content type is settled at registration, so a lookup is a single hash search.
 */
#include "web/NkWebContentStore.h"

#include "core/NkErrors.h"

#include <QFile>

using namespace Qt::StringLiterals;

QByteArray NkWebContentStore::ContentTypeOf(const QString &fileName)
{
    static const QHash<QString, QByteArray> types{
        {u"js"_s, "application/x-javascript"}, {u"css"_s, "text/css"},       {u"png"_s, "image/png"},
        {u"gif"_s, "image/gif"},               {u"jpg"_s, "image/jpeg"},     {u"ico"_s, "image/x-ico"},
        {u"html"_s, "text/html; charset=UTF-8"}, {u"svg"_s, "image/svg+xml"}, {u"eot"_s, "application/vnd.ms-fontobject"},
        {u"ttf"_s, "font/ttf"},                {u"woff"_s, "font/woff"},     {u"woff2"_s, "font/woff2"},
    };
    // Only the text after the last dot counts, in lower case: "lib.min.JS" is found as "js". A
    // name without a dot or with an unlisted ending gets the general binary type.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return types.value(dot < 0 ? QString() : fileName.mid(dot + 1).toLower(), "application/octet-stream");
}

void NkWebContentStore::Register(const QString &path, const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"Kaynak bulunamadı: "_s + resource);
    // The type follows the served path, not the resource name. Registering a path again replaces
    // its file.
    m_files.insert(path, File{file.readAll(), ContentTypeOf(path)});
}

std::optional<NkWebContentStore::File> NkWebContentStore::Find(const QString &path) const
{
    const auto file = m_files.constFind(path);
    if (file == m_files.cend())
        return std::nullopt;
    return *file;
}
