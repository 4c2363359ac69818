/*
 * Drives the web program's log-in as a browser would, and builds the databases a test year needs.
 * The site side sends callbacks, hands each reply to the browser object so that the session's
 * cookies carry on, and reads values back out of the page's HTML. The database side creates the
 * files in a folder of its own, prepares the ERP database with its settings row, and then opens a
 * new connection for each query. Prepare has to run before the databases are filled or read.
 */
#include "tests/web/LoginSite.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/files/InstalledModules.h"
#include "platform/ProgramFolder.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpVersionedDatabase.h"
#include "tests/support/TestCreation.h"
#include "tests/web/AyarTablosu.h"
#include "web/OIIWSayfaKayitlari.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <span>

using namespace Qt::StringLiterals;

LoginSite::LoginSite()
{
    nkOIIWSayfalariKaydet();
    // The pages and the main state are in place before the browser opens its session.
    web.Controller().SetAnaDurum(data.State());
    web.Open(browser);
}

HttpReply LoginSite::Call(const QByteArray &callback, const QByteArray &params)
{
    const HttpReply reply = web.Call(browser, callback, params);
    browser.Take(reply);
    return reply;
}

HttpReply LoginSite::Confirm(const QString &name, const QString &password)
{
    // Percent encoding keeps a name or password from breaking the parameter list: "a&b" is sent as
    // "a%26b".
    return Call("BUTTONGONDER.DoOnAsyncClick", "&EDITUSER=" + QUrl::toPercentEncoding(name) + "&EDITPASS=" + QUrl::toPercentEncoding(password));
}

HttpReply LoginSite::Enter(const QByteArray &params)
{
    // The module flag is shared by the whole process, so it is put back after the log-in. The
    // three calls build on each other: name and password, the first company in the list, then the
    // company's confirmation.
    const bool installed = nkInstalledModules().IKYuklu;
    nkInstalledModules().IKYuklu = true;
    Confirm(u"ali"_s, u"Parola-1"_s);
    Call("COMBOSIRKET.DoAsyncCommand", "&clickindex=0");
    const HttpReply entered = Call("SIRKETGONDER.DoOnAsyncClick", params);
    nkInstalledModules().IKYuklu = installed;
    return entered;
}

QString LoginSite::Page()
{
    const HttpReply page = web.Get("/$/page", browser.CookieHeader());
    browser.Take(page);
    return QString::fromUtf8(page.body);
}

QString LoginSite::Shown(const QString &name)
{
    const auto match = QRegularExpression(u"name=\"%1\" value=\"([^\"]*)\""_s.arg(name)).match(Page());
    return match.hasMatch() ? match.captured(1) : u"<none>"_s;
}

bool LoginSite::Enabled(const QString &name)
{
    const auto match = QRegularExpression(u"<input[^>]*id=\"%1\"[^>]*>"_s.arg(name)).match(Page());
    // An input that is not on the page counts as not enabled.
    return match.hasMatch() && !match.captured(0).contains(u" disabled"_s);
}

QString LoginSite::List(const QByteArray &edit)
{
    QString body;
    for (const auto &script : QJsonDocument::fromJson(Call(edit + ".DoAsyncCommand", "&acnt=buttonclick").body)["scripts"].toArray())
        body += script.toString();
    // The match runs to the first "]" followed by ",HTMLName", so a bracket inside an item does
    // not cut the list short. An answer without a list gives an empty text.
    const auto match = QRegularExpression(u"items:(\\[.*?\\]),HTMLName"_s).match(body);
    return match.hasMatch() ? match.captured(1) : QString();
}

void LoginSite::UserSettings(const QString &user, const QString &text)
{
    const QString folder = web.Folder() + u"wwwroot/Files/UserIni/"_s + user + u'/';
    QDir().mkpath(folder);
    QFile file(folder + u"isemriayar.ini"_s);
    // Opening for writing empties the file, so each call replaces the user's earlier settings.
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
}

namespace {

// A new ERP database has the base structure's AYAR; the columns the session
// reads that the structure update adds later are added here.
void ayarSutunlariniTamamla(TNkAdConnection &erp)
{
    TNkAdQuery columns;
    columns.setObjectName(u"Sutunlar_Q"_s);
    columns.SetConnection(&erp);
    // The system table pads names with blanks; untrimmed they would not equal the names cut from
    // the definitions below.
    columns.SetSQL(u"SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'AYAR'"_s);
    columns.Open();
    QSet<QString> present;
    for (; !columns.Eof(); columns.Next())
        present.insert(columns.Fields(0)->AsString());
    columns.Close();
    const QString table = QString::fromUtf16(AyarTablosu);
    // Takes what lies between the first bracket and the last character, which has to be the
    // closing bracket: "(A INTEGER, B INTEGER)" leaves "A INTEGER, B INTEGER".
    const QString definitions = table.mid(table.indexOf(u'(') + 1).chopped(1);
    // Splits at a comma with a blank after it, so a type written NUMERIC(15,2) stays whole. The
    // first word of each part is the column's name.
    for (const QString &definition : definitions.split(u", "_s)) {
        if (!present.contains(definition.section(u' ', 0, 0)))
            erp.ExecuteDirect(u"ALTER TABLE AYAR ADD "_s + definition);
    }
}

} // namespace

YearDatabases::YearDatabases()
    : suite(TestDatabase::folder() + u"/web_"_s + QUuid::createUuid().toString(QUuid::Id128) + u'/'), program(suite + u"Merkan/"_s)
{
}

void YearDatabases::Prepare(const AyarHassasiyetleri &precisions)
{
    QDir().mkpath(program);
    // Set for the whole process, ahead of the steps below that work with the program folder.
    qputenv(platform::ProgramFolderVariable, program.toUtf8());
    writeFirebirdCreationArchive(program);
    const QString year = suite + u"Database_FB/A/2025/"_s;
    openFolderToServer(year, suite);
    const struct
    {
        QString file;
        QString part;
    } databases[] = {{year + u"PELMAR.FDB"_s, u"pelmardb"_s},
                     {year + u"IKAYNAK.FDB"_s, u"ikaynakdb"_s},
                     {suite + u"Database_FB/DOSYA.FDB"_s, u"dosyadb"_s},
                     {year + u"DOSYA_2.FDB"_s, u"dosya_2db"_s}};
    NkDatabaseCreator creator(testCreationSettings(program));
    // Skips the first entry, the ERP database, which is made separately below from the module
    // scripts.
    for (const auto &each : std::span(databases).subspan(1))
        creator.VeritabaniOlustur(each.file, u"A"_s, u"2025"_s, each.part, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s, {});
    // The year's ERP database at the module scripts' version: the work-centre page reads its production tables.
    CompanyDatabase company;
    company.create();
    const auto companyConnection = company.database().connection();
    companyConnection->Open();
    TNkGenelCmp genel;
    erpVersionedDatabase(databases[0].file, program, genel, *companyConnection, 1);
    const std::unique_ptr<TNkAdConnection> erp = TestDatabase::connectionTo(databases[0].file);
    erp->Open();
    // Has to come before the insert, which names columns the new table may still lack.
    ayarSutunlariniTamamla(*erp);
    erp->ExecuteDirect(u"INSERT INTO AYAR (BLKODU, PARA_HASSASIYETI, DOVIZ_HASSASIYET, KUR_HASSIYETI, STOK_FIYAT_HASSASIYETI, "
                       "MIKTAR_HASSASIYETI, BIRIM2_HASSASIYETI) VALUES (1, %1, %2, %3, %4, %5, %6)"_s
                           .arg(precisions.para)
                           .arg(precisions.doviz)
                           .arg(precisions.kur)
                           .arg(precisions.stokFiyat)
                           .arg(precisions.miktar)
                           .arg(precisions.birim2));
    erp->Close();
}

std::unique_ptr<TNkAdConnection> YearDatabases::open(const QString &database) const
{
    // Reaches only files in the year's folder, so DOSYA.FDB, which lies two levels higher, cannot
    // be opened by its bare name. The caller owns the connection.
    std::unique_ptr<TNkAdConnection> connection = TestDatabase::connectionTo(suite + u"Database_FB/A/2025/"_s + database);
    connection->Open();
    return connection;
}

// The temporary connection lives until the statement ends, so it is still open while dbRun works
// and is gone when Fill returns.
void YearDatabases::Fill(const QStringList &statements, const QString &database) const { dbRun(*open(database), statements); }

QVariant YearDatabases::Scalar(const QString &sql) const { return dbScalar(*open(u"PELMAR.FDB"_s), sql); }

QStringList YearDatabases::Rows(const QString &table) const { return dbTableRows(*open(u"PELMAR.FDB"_s), table); }

YearDatabases::~YearDatabases()
{
    // The program folder lies inside the suite's, so this one removal covers it too.
    QDir(suite).removeRecursively();
}
