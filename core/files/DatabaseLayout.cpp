/*
 * Derives the folders, file names and database names of the company and year databases from the
 * engine, a few settings and the selected company and year. The name patterns carry a "%s", which
 * the path routine fills with a company and year or with a caller's own filler. Codes and
 * additions are checked before they enter a path or name. Asking for the data folder also creates
 * it, so path routines that go through it touch the disk, while SQL Server names are pure text.
 */
#include "core/files/DatabaseLayout.h"

#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/ProgramFolders.h"
#include "core/db/NkDataSet.h"
#include "core/files/CommonRoutines.h"
#include "core/files/DatabaseFolder.h"
#include "platform/ProgramFolder.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Letters of any alphabet pass, Turkish ones included, but digits only as 0 to 9. Leaving out ".",
// "/" and "%" keeps a code from naming another folder or adding a placeholder.
bool isNameCharacter(QChar c)
{
    return c.isLetter() || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

QString fillPattern(QString desen, const QString &filler)
{
    // Only the first "%s" is replaced, and a pattern without one comes back unchanged, as the SQL
    // Server names of the shared databases do.
    const qsizetype at = desen.indexOf(u"%s"_s);
    if (at >= 0)
        desen.replace(at, 2, filler);
    return desen;
}

} // namespace

void nkCheckNamePart(const QString &value, const QString &what, bool allowEmpty)
{
    // all_of is true for an empty text, so the first condition alone decides whether an empty
    // value passes.
    const bool valid = (allowEmpty || !value.isEmpty()) && std::all_of(value.begin(), value.end(), isNameCharacter);
    if (!valid)
        throw NkError(nkTranslate(u"%1 yalnızca harf, rakam, \"_\" ve \"-\" içerebilir : "_s).arg(what) + u'"'
                      + value + u'"');
}

NkLayoutSettings NkLayoutSettings::fromSettings(TDatabaseType databaseType)
{
    NkLayoutSettings settings;
    settings.databaseType = databaseType;
    settings.offline = OfflineMod();
    settings.pathAddition = nkSetting(NkSettingKeys::DbPathAddition);
    settings.aliasAddition = nkSetting(NkSettingKeys::DbAliasAddition);
    return settings;
}

NkCompanyYear NkCompanyYear::fromDataSets(const NkDataSet &sirket, const NkDataSet &yil)
{
    NkCompanyYear result;
    result.sirketKodu = sirket.FieldByName(u"SIRKETKODU"_s).AsString();
    result.calismaYili = yil.FieldByName(u"CALISMA_YILI"_s).AsString();
    result.veriYoluKul = sirket.FieldByName(u"VERIYOLU_KUL"_s).AsInteger() != 0;
    // VERIYOLU is read only when the company keeps its own folder; otherwise the path stays empty
    // and the column may be absent.
    if (result.veriYoluKul)
        result.veriYolu = sirket.FieldByName(u"VERIYOLU"_s).AsString();
    return result;
}

NkDatabaseLayout::NkDatabaseLayout(NkLayoutSettings settings) : m_settings(std::move(settings)) {}

QString NkDatabaseLayout::SuiteDizini()
{
    QDir folder(platform::programFolder());
    folder.cdUp();
    return withSlash(folder.absolutePath());
}

QString NkDatabaseLayout::UtilsDizini()
{
    return SuiteDizini() + u"Utils/"_s;
}

QString NkDatabaseLayout::VeritabaniDizini() const
{
    // The check comes first because the next steps create the folder. On Firebird, a branch
    // installation with the addition "_2" gets "Database_FB_OL_2/".
    nkCheckNamePart(m_settings.pathAddition, u"DBPATH_ADDITION"_s, true);
    QString name = u"Database_"_s + (m_settings.databaseType == dbtSQLServer ? u"MSSQL"_s : u"FB"_s);
    if (m_settings.offline)
        name += u"_OL"_s;
    return nkEnsureDatabaseFolder(SuiteDizini() + name + m_settings.pathAddition + u'/');
}

QString NkDatabaseLayout::DBOnEki() const
{
    if (m_settings.databaseType != dbtSQLServer)
        return {};
    const QString alias = m_settings.aliasAddition.trimmed();
    nkCheckNamePart(alias, u"DBALIAS_ADDITION"_s, true);
    return alias.isEmpty() ? QString() : alias + u'_';
}

NkDatabaseNames NkDatabaseLayout::DBAdlari() const
{
    // On SQL Server the company and document names are complete and only the year databases hold
    // "%s", between prefix and name. On Firebird each pattern begins with "%s", since the filler
    // there is a folder part.
    NkDatabaseNames names;
    names.SirketDBDosyaAdi = VeritabaniUzantisi(u"SIRKET"_s);
    names.DosyaDBDosyaAdi = VeritabaniUzantisi(u"DOSYA"_s);
    names.PelmarDBDosyaAdi = VeritabaniUzantisi(u"PELMAR"_s);
    names.GMuhasebeDBDosyaAdi = VeritabaniUzantisi(u"GMUHASEBE"_s);
    names.IMuhasebeDBDosyaAdi = VeritabaniUzantisi(u"IMUHASEBE"_s);
    names.IKaynakDBDosyaAdi = VeritabaniUzantisi(u"IKAYNAK"_s);
    names.Dosya2DBDosyaAdi = VeritabaniUzantisi(u"DOSYA_2"_s);
    if (m_settings.databaseType == dbtSQLServer) {
        const QString prefix = DBOnEki() + u"PELMAR7_"_s;
        names.SirketDBAdi = prefix + u"SIRKET"_s;
        names.DosyaDBAdi = prefix + u"DOSYA"_s;
        names.PelmarDBAdi = prefix + u"%s_PELMAR"_s;
        names.GMuhasebeDBAdi = prefix + u"%s_GMUHASEBE"_s;
        names.IMuhasebeDBAdi = prefix + u"%s_IMUHASEBE"_s;
        names.IKaynakDBAdi = prefix + u"%s_IKAYNAK"_s;
        names.Dosya2DBAdi = prefix + u"%s_DOSYA_2"_s;
    } else {
        names.SirketDBAdi = u"%sSIRKET.FDB"_s;
        names.DosyaDBAdi = u"%sDOSYA.FDB"_s;
        names.PelmarDBAdi = u"%sPELMAR.FDB"_s;
        names.GMuhasebeDBAdi = u"%sGMUHASEBE.FDB"_s;
        names.IMuhasebeDBAdi = u"%sIMUHASEBE.FDB"_s;
        names.IKaynakDBAdi = u"%sIKAYNAK.FDB"_s;
        names.Dosya2DBAdi = u"%sDOSYA_2.FDB"_s;
    }
    return names;
}

QString NkDatabaseLayout::VeritabaniUzantisi(const QString &dosyaAdi) const
{
    const qsizetype dot = dosyaAdi.lastIndexOf(u'.');
    const qsizetype slash = dosyaAdi.lastIndexOf(u'/');
    // A dot counts as an extension only after the last slash: "a.b/SIRKET" keeps its whole text
    // and gains the engine's extension. With neither dot nor slash both indexes are -1, and the
    // name is also kept whole.
    const QString stem = dot > slash ? dosyaAdi.left(dot) : dosyaAdi;
    return stem + (m_settings.databaseType == dbtSQLServer ? u".MDF"_s : u".FDB"_s);
}

QString NkDatabaseLayout::VeritabaniYolu(const QString &desen, const QString &mod, const NkCompanyYear &yil) const
{
    const bool yearDatabase = mod == u"S"_s;
    const bool sqlServer = m_settings.databaseType == dbtSQLServer;
    QString filler = mod;
    if (yearDatabase) {
        nkCheckNamePart(yil.sirketKodu, nkTranslate(u"Şirket kodu"_s), false);
        nkCheckNamePart(yil.calismaYili, nkTranslate(u"Çalışma yılı"_s), false);
        // For company ABC and year 2024, "%sPELMAR.FDB" becomes "ABC/2024/PELMAR.FDB", and
        // "PELMAR7_%s_PELMAR" becomes "PELMAR7_ABC_2024_PELMAR".
        filler = sqlServer ? yil.sirketKodu + u'_' + yil.calismaYili
                           : yil.sirketKodu + u'/' + yil.calismaYili + u'/';
    }
    const QString name = fillPattern(desen, filler);
    // Returning here keeps a mere database name from creating the data folder.
    if (sqlServer)
        return name;
    if (yearDatabase && yil.veriYoluKul)
        return withSlash(yil.veriYolu) + name;
    return VeritabaniDizini() + name;
}

QString NkDatabaseLayout::VeritabaniDosyaYolu(const QString &dosyaAdi, const QString &mod,
                                              const NkCompanyYear &yil) const
{
    // Unlike in the pattern routine, any other mode is not used as a filler; the file simply lies
    // in the data folder.
    if (mod != u"S"_s)
        return VeritabaniDizini() + dosyaAdi;
    return yearDatabaseFolder(yil) + dosyaAdi;
}

QString NkDatabaseLayout::SirketDizini(const NkCompanyYear &yil) const
{
    // The code is checked before the root is worked out, so a bad code raises its error before the
    // data folder is created.
    nkCheckNamePart(yil.sirketKodu, nkTranslate(u"Şirket kodu"_s), false);
    const QString root = yil.veriYoluKul ? withSlash(yil.veriYolu) : VeritabaniDizini();
    return root + yil.sirketKodu + u'/';
}

QString NkDatabaseLayout::CalismaYiliDizini(const NkCompanyYear &yil) const
{
    nkCheckNamePart(yil.calismaYili, nkTranslate(u"Çalışma yılı"_s), false);
    return SirketDizini(yil) + yil.calismaYili + u'/';
}

QString NkDatabaseLayout::yearDatabaseFolder(const NkCompanyYear &yil) const
{
    if (m_settings.databaseType == dbtFirebird)
        return CalismaYiliDizini(yil);
    // The year folder routine honours the company's own folder on either engine. Clearing the flag
    // in a copy places the files under the data folder and leaves the caller's value as it was.
    NkCompanyYear ownFolderIgnored = yil;
    ownFolderIgnored.veriYoluKul = false;
    return CalismaYiliDizini(ownFolderIgnored);
}

QString ProgramYolu(const QString &klasor, const QString &dosya)
{
    return NkDatabaseLayout::SuiteDizini() + klasor + u'/' + dosya;
}
