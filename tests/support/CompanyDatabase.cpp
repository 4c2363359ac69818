#include "tests/support/CompanyDatabase.h"

#include "core/files/ScriptArchive.h"
#include "tests/support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

CompanyDatabase::CompanyDatabase()
    : m_folder(u"sirket_"_s),
      m_database(m_folder.path + u"/SIRKET.FDB"_s)
{
}

CompanyDatabase::~CompanyDatabase() = default;

void CompanyDatabase::create(const TestCharSet &charSet)
{
    NkCreationSettings settings = testCreationSettings(m_folder.path);
    // The archive is unpacked in a program folder of its own: tests running
    // at once never meet in another's.
    settings.archivePart = [](const QString &archive, const QString &part) {
        const TempProgramFolder program;
        writeProgramArchive(program.path(), archive);
        return ArsivParcaOku(archive, part);
    };
    NkDatabaseCreator(settings).VeritabaniOlustur(m_database.path(), {}, {}, u"sirketdb"_s, charSet.name,
                                                  charSet.collation, {});
    m_database.adopt();
}
