#include "tests/gateway/DataServiceFixture.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/text/NkTextEncodings.h"
#include "tests/support/DbTestStatements.h"

#include <QDir>

using namespace Qt::StringLiterals;

DataServiceFixture::DataServiceFixture(NkDataServiceLimits limits, bool companyDatabase, const TestCharSet &charSet)
{
    if (companyDatabase)
        company.create(charSet);
    QDir().mkpath(setupFolder());
    genel.DBUserName = TestDatabase::user();
    genel.DBPassword = TestDatabase::password();
    genel.DBCharSet = charSet.name;
    genel.DBCollate = charSet.collation;
    sirketDB = std::make_unique<TNkAdConnection>();
    company.configure(*sirketDB);
    sirketDB->Params().SetValue(u"CharacterSet"_s, genel.DBCharSet);
    kpHttp.GenelCmp = &genel;
    kpHttp.SirketDB = sirketDB.get();
    kpHttp.PelmarDBAdi = u"%sPELMAR.FDB"_s;
    service = std::make_unique<NkDataService>(limits);
    service->SetKPHttp(&kpHttp);
    if (!service->Start(QHostAddress::LocalHost, 0))
        throw NkError(u"The data service cannot listen: "_s + service->ErrorString());
}

DataServiceFixture::~DataServiceFixture()
{
    service.reset();
}

QString DataServiceFixture::adminPassword()
{
    return NkText::Md5Metni(TestDatabase::password());
}

void DataServiceFixture::run(const QStringList &statements) const
{
    auto connection = company.database().connection();
    connection->Open();
    dbRun(*connection, statements);
}

QString DataServiceFixture::ask(const QString &text) const
{
    const HttpExchange exchange = httpExchange(port(), getDataRequest(text), 1);
    if (exchange.replies.size() != 1 || exchange.replies[0].status != 200)
        throw NkError(u"No data-service reply to "_s + text);
    return exchange.replies[0].text();
}

QString DataServiceFixture::login(const QString &user, const QString &password) const
{
    const QString reply = ask(u"command=login&username=%1&password=%2"_s.arg(user, password));
    if (!reply.startsWith(u"1&"_s))
        throw NkError(u"Log-in refused: "_s + reply);
    return reply.mid(2);
}

QString DataServiceFixture::adminLogin() const
{
    return login(TestDatabase::user(), adminPassword());
}
