// Dataset layer against plain Qt SQL on the Firebird server:
//  (a) opening a query of 100,000 rows into a TNkAdQuery against a forward-only
//      QSqlQuery whose rows are kept in a plain vector of value vectors;
//  (b) 10,000 cached edits written by ApplyUpdates against one prepared UPDATE
//      executed 10,000 times, each in one transaction;
//  (c) 1,000 posts into the 100,000 fetched rows ordered by a client-side index
//      on ADI, with a grid model attached, against the same posts (same row
//      numbers, same values) without the index.
// Ratios are reference time divided by ours (higher is better): the fetch and
// the posts take each side's best round; apply_ratio is the median of the
// rounds' own ratios, the two sides of a round run back to back, so that a
// busy moment of the machine weighs on both. The last line, dataset_ratio, is
// the lower of fetch_ratio and apply_ratio.
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST/MERKAN_TEST_FB_PORT and
// MERKAN_TEST_FB_DIR, or --host, --port, --dir. The database is made and dropped here.
#include "bench/support/BenchServer.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSetModel.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkNextRow.h"
#include "tests/support/TestDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 100000;
constexpr int Edits = 10000;
constexpr int Posts = 1000;
constexpr int Rounds = 5;

QTextStream out(stdout);

template <typename Work> double seconds(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return nkSeconds(timer);
}

void fillTable(TNkAdConnection &connection)
{
    connection.ExecuteDirect(u"CREATE TABLE BENCH (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(40), "
                             "TUTAR NUMERIC(15,2), TARIH TIMESTAMP, MIKTAR INTEGER)"_s);
    connection.ExecuteDirect(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                             "INSERT INTO BENCH VALUES (:I, 'Kayıt ' || :I, :I * 1.25, CURRENT_TIMESTAMP, MOD(:I, 97)); "
                             "I = I + 1; END END"_s.arg(Rows));
}

double plainFetch(TNkAdConnection &connection)
{
    std::vector<std::vector<QVariant>> rows;
    const double time = seconds([&] {
        QSqlQuery query(connection.Database());
        query.setForwardOnly(true);
        query.exec(u"SELECT * FROM BENCH"_s);
        const int columns = query.record().count();
        while (nkNextRow(query)) {
            std::vector<QVariant> row;
            row.reserve(size_t(columns));
            for (int i = 0; i < columns; ++i)
                row.emplace_back(query.value(i));
            rows.push_back(std::move(row));
        }
    });
    if (rows.size() != size_t(Rows))
        qFatal("plain fetch kept %zu rows", rows.size());
    return time;
}

double datasetFetch(TNkAdConnection &connection)
{
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetSQL(u"SELECT * FROM BENCH"_s);
    const double time = seconds([&] { query.Open(); });
    if (query.RecordCount() != Rows)
        qFatal("dataset fetched %d rows", query.RecordCount());
    return time;
}

double plainApply(TNkAdConnection &connection, int round)
{
    return seconds([&] {
        connection.StartTransaction();
        QSqlQuery query(connection.Database());
        query.prepare(u"UPDATE BENCH SET ADI = ? WHERE BLKODU = ?"_s);
        for (int key = 1; key <= Edits; ++key) {
            query.bindValue(0, u"Düz %1 %2"_s.arg(round).arg(key));
            query.bindValue(1, qint64(key));
            if (!query.exec())
                qFatal("plain update failed");
        }
        connection.Commit();
    });
}

double datasetApply(TNkAdConnection &connection, int round)
{
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetCachedUpdates(true);
    query.SetSQL(u"SELECT * FROM BENCH WHERE BLKODU <= %1 ORDER BY BLKODU"_s.arg(Edits));
    query.Open();
    NkField &name = query.FieldByName(u"ADI"_s);
    for (query.First(); !query.Eof(); query.Next()) {
        query.Edit();
        name.SetAsString(u"Küme %1 %2"_s.arg(round).arg(query.RecNo()));
        query.Post();
    }
    int errors = 0;
    const double time = seconds([&] {
        connection.StartTransaction();
        errors = query.ApplyUpdates();
        connection.Commit();
    });
    if (errors != 0)
        qFatal("ApplyUpdates reported %d errors: %s", errors, qPrintable(query.GetLastError()));
    query.CommitUpdates();
    return time;
}

// The rows move through the index: row r gets the name of another row's number.
double posts(TNkAdConnection &connection, const QString &index)
{
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetCachedUpdates(true);
    query.SetSQL(u"SELECT * FROM BENCH"_s);
    query.Open();
    query.SetIndexFieldNames(index);
    NkDataSource source;
    source.SetDataSet(&query);
    NkDataSetModel model;
    model.SetDataSource(&source);
    NkField &name = query.FieldByName(u"ADI"_s);
    return seconds([&] {
        for (int post = 0; post < Posts; ++post) {
            const int row = int((qint64(post) * 7919) % Rows);
            query.SetRecNo(row + 1);
            query.Edit();
            name.SetAsString(u"Kayıt %1"_s.arg((qint64(row) * 104729) % Rows));
            query.Post();
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption host(u"host"_s, u"Firebird server address."_s, u"address"_s);
    const QCommandLineOption port(u"port"_s, u"Firebird server port."_s, u"port"_s);
    const QCommandLineOption dir(u"dir"_s, u"Folder for the database file on the server."_s, u"folder"_s);
    parser.addOptions({host, port, dir});
    parser.process(app);
    if (parser.isSet(host))
        qputenv("MERKAN_TEST_FB_HOST", parser.value(host).toUtf8());
    if (parser.isSet(port))
        qputenv("MERKAN_TEST_FB_PORT", parser.value(port).toUtf8());
    if (parser.isSet(dir))
        qputenv("MERKAN_TEST_FB_DIR", parser.value(dir).toUtf8());
    if (!nkBenchServerReady())
        return 2;

    TestDatabase database;
    database.create();
    auto connection = database.connection();
    connection->Open();
    fillTable(*connection);

    // best of a few rounds, the two sides taking turns
    double plainFetchTime = 1e9, dataSetFetchTime = 1e9, plainApplyTime = 1e9, dataSetApplyTime = 1e9;
    double plainPostTime = 1e9, indexedPostTime = 1e9;
    std::vector<double> applyRatios;
    for (int round = 0; round < Rounds; ++round) {
        plainFetchTime = std::min(plainFetchTime, plainFetch(*connection));
        dataSetFetchTime = std::min(dataSetFetchTime, datasetFetch(*connection));
        const double plainApplyRound = plainApply(*connection, round);
        const double dataSetApplyRound = datasetApply(*connection, round);
        applyRatios.push_back(plainApplyRound / dataSetApplyRound);
        plainApplyTime = std::min(plainApplyTime, plainApplyRound);
        dataSetApplyTime = std::min(dataSetApplyTime, dataSetApplyRound);
        plainPostTime = std::min(plainPostTime, posts(*connection, QString()));
        indexedPostTime = std::min(indexedPostTime, posts(*connection, u"ADI"_s));
    }
    const double fetchRatio = plainFetchTime / dataSetFetchTime;
    std::ranges::nth_element(applyRatios, applyRatios.begin() + Rounds / 2);
    const double applyRatio = applyRatios[Rounds / 2];
    out << "rows=" << Rows << " edits=" << Edits << " posts=" << Posts << " rounds=" << Rounds << '\n';
    out << "fetch reference: QSqlQuery rows kept in std::vector<std::vector<QVariant>>\n";
    out << "fetch_plain_s=" << plainFetchTime << " fetch_dataset_s=" << dataSetFetchTime << '\n';
    out << "apply_plain_best_s=" << plainApplyTime << " apply_dataset_best_s=" << dataSetApplyTime << '\n';
    out << "post_plain_s=" << plainPostTime << " post_indexed_s=" << indexedPostTime << '\n';
    out << "fetch_ratio=" << fetchRatio << '\n';
    out << "apply_ratio=" << applyRatio << '\n';
    out << "index_post_ratio=" << plainPostTime / indexedPostTime << '\n';
    out << "dataset_ratio=" << std::min(fetchRatio, applyRatio) << Qt::endl;
    return 0;
}
