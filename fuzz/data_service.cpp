#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "fuzz/FuzzInput.h"
#include "gateway/NkDataService.h"
#include "gateway/NkDataServiceCodec.h"
#include "gateway/NkDownloads.h"
#include "gateway/NkHttpRequestParser.h"
#include "gateway/TKPHttp.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Bounds of one run: the bytes looked at and the requests worked.
constexpr size_t MaxInput = 64 * 1024;
constexpr int MaxRequests = 8;

// The data-service object over an empty database of its own, so that what
// reaches the database fails there as a real one would fail.
struct Service
{
    int argc = 1;
    char name[5] = "fuzz";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    TNkGenelCmp genel;
    TNkAdConnection sirketDB;
    TKPHttp kpHttp;
    NkDownloads downloads{u"/nonexistent/Setup"_s};

    Service()
    {
        genel.DBUserName = u"SYSDBA"_s;
        genel.DBPassword = u"fuzz"_s;
        sirketDB.SetDriverName(u"SQLite"_s);
        sirketDB.Params().SetValue(u"Database"_s, u":memory:"_s);
        kpHttp.GenelCmp = &genel;
        kpHttp.SirketDB = &sirketDB;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Service service;
    NkHttpRequestParser parser{qint64(MaxInput)};
    parser.append(fuzzBytes(data, std::min(size, MaxInput)));
    for (int i = 0; i < MaxRequests; ++i) {
        const std::optional<NkHttpRequest> request = parser.next();
        if (!request)
            break;
        service.downloads.IndirmeYolu(request->path);
        QString text;
        if (request->method == "POST")
            text = NkDataServiceCodec::Base64Utf8Coz(NkDataServiceCodec::FormAlani(request->body, "DATA").value_or(""));
        else
            text = NkDataServiceCodec::Base64Utf8Coz(request->query);
        const QStringList lines = NkDataServiceCodec::IstekSatirlari(text);
        if (!lines.isEmpty())
            NkDataServiceCodec::CevapKodla(NkDataService::IstekCevabi(&service.kpHttp, lines.join(u"\r\n"_s)));
    }
    // Each input ends the connections its requests kept, as the service's
    // worker does when it stops: kept into the exit, a connection would end
    // its transaction and statements after Qt's SQL module has torn down the
    // objects a statement needs to be freed.
    service.kpHttp.Baglantilar.Kapat();
    return 0;
}
