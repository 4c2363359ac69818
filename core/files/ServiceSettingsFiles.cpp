/*
 * Builds the texts of the service's two files as name=value lines and writes them to the settings
 * folder. Both contents come from the same line builder and are then converted to code page 1254.
 * The versions go out plain; the settings are enciphered, deciphered again and compared before
 * their file is touched. Both files are written through one helper that restricts access before
 * the file gets its final name.
 */
#include "core/files/ServiceSettingsFiles.h"

#include "core/NkErrors.h"
#include "core/cipher/NkServiceCipher.h"
#include "core/files/CommonRoutines.h"
#include "platform/CodePage1254.h"
#include "platform/OwnerOnlyFile.h"

#include <QSaveFile>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Lines = std::vector<std::pair<QString, QString>>;

QString joinedLines(const Lines &lines)
{
    QString text;
    for (const auto &[name, value] : lines)
        text += name + u'=' + value + u"\r\n"_s;
    return text;
}

void writeOwnerOnly(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    // The order matters: access is restricted while the data is still in the temporary file, so
    // the final name does not appear with wider rights. A failing step skips the commit, which
    // leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
        || !platform::restrictToOwner(file) || !file.commit())
        throw NkError(u"%1 yazılamadı: %2"_s.arg(path, file.errorString()));
}

} // namespace

QByteArray ServisSurumIcerigi()
{
    return platform::toCodePage1254(joinedLines({{u"PONDBVersion"_s, OnMuhasebeDBSurum},
                      {u"PGMDBVersion"_s, GMuhasebeDBSurum},
                      {u"PIDDBVersion"_s, IMuhasebeDBSurum},
                      {u"PIKDBVersion"_s, IKaynakDBSurum}}));
}

static QString settingsText(const NkServiceSettings &s)
{
    // The enum's number goes into the file, so renumbering TDatabaseType would change what the
    // service reads. An empty setting still gets its line, such as "PORTNO=".
    return joinedLines({{u"DATABASETYPE"_s, QString::number(static_cast<int>(s.databaseType))},
                      {u"DBUSERNAME"_s, s.userName},
                      {u"DBPASSWORD"_s, s.password},
                      {u"DBCOLLATION"_s, s.collation},
                      {u"DBCHARSET"_s, s.charSet},
                      {u"DBINSTANCE"_s, s.instance},
                      {u"DBISUNICODE"_s, s.unicode ? u"True"_s : u"False"_s},
                      // the program never uses operating-system authentication
                      {u"DBOSAUTHENT"_s, u"No"_s},
                      {u"PORTNO"_s, s.port},
                      {u"DBPATH_ADDITION"_s, s.pathAddition},
                      {u"DBALIAS_ADDITION"_s, s.aliasAddition}});
}

QByteArray ServisAyarIcerigi(const NkServiceSettings &settings)
{
    return platform::toCodePage1254(settingsText(settings));
}

void ServisAyarlariniYaz(const QString &folder, const NkServiceSettings &settings)
{
    // Written first and on its own: when the settings fail below, the versions file has already
    // been replaced.
    writeOwnerOnly(folder + QLatin1StringView(ServisSurumDosyasi), ServisSurumIcerigi());

    const QString text = settingsText(settings);
    const QByteArray plain = platform::toCodePage1254(text);
    // A character the code page cannot hold would not come back as it was.
    const bool fits = platform::fromCodePage1254(plain) == text;
    const QByteArray line = NkServiceCipher::encipher(plain, NkServiceCipher::key());
    // Two separate losses are caught here: fits finds characters lost in the code page, the
    // comparison finds bytes the cipher does not give back.
    if (!fits || NkServiceCipher::decipher(line, NkServiceCipher::key()) != plain)
        throw NkError(u"%1 şifrelenemedi; eski dosya korundu."_s.arg(QLatin1StringView(ServisAyarDosyasi)));
    writeOwnerOnly(folder + QLatin1StringView(ServisAyarDosyasi), line + "\r\n");
}
