// The data grid against a plain QTableView over a QSqlQueryModel: a list of
// 100,000 rows is opened in the view, which is shown and scrolled to its last
// row and painted there. Best of a few rounds, the two sides taking turns.
// grid_ratio is the reference's time divided by ours (higher is better).
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST/MERKAN_TEST_FB_PORT and
// MERKAN_TEST_FB_DIR. The database is made and dropped here.
#include "bench/support/BenchServer.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "grid/NKRXDBGrid.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTextStream>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 100000;
constexpr int Rounds = 3;
const QString listSql = u"SELECT BLKODU, ADI, TUTAR, TARIH, MIKTAR FROM BENCH ORDER BY BLKODU"_s;

QTextStream out(stdout);

void fillTable(TNkAdConnection &connection)
{
    connection.ExecuteDirect(u"CREATE TABLE BENCH (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(40), "
                             "TUTAR NUMERIC(15,2), TARIH TIMESTAMP, MIKTAR INTEGER)"_s);
    connection.ExecuteDirect(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                             "INSERT INTO BENCH VALUES (:I, 'Kayıt ' || :I, :I * 1.25, CURRENT_TIMESTAMP, MOD(:I, 97)); "
                             "I = I + 1; END END"_s.arg(Rows));
}

// Shows the view at its last row, painted.
void showLastRow(QTableView &view)
{
    view.resize(900, 600);
    view.show();
    view.scrollToBottom();
    view.viewport()->repaint();
    QApplication::processEvents();
}

double plainView(TNkAdConnection &connection)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQueryModel model;
    model.setQuery(listSql, connection.Database());
    while (model.canFetchMore())
        model.fetchMore();
    QTableView view;
    view.setModel(&model);
    showLastRow(view);
    const double time = nkSeconds(timer);
    if (model.rowCount() != Rows)
        qFatal("plain view shows %d rows", model.rowCount());
    return time;
}

double gridView(TNkAdConnection &connection)
{
    QElapsedTimer timer;
    timer.start();
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetSQL(listSql);
    query.Open();
    NkDataSource source;
    source.SetDataSet(&query);
    TNKRXDBGrid grid;
    grid.SetDataSource(&source);
    showLastRow(grid);
    const double time = nkSeconds(timer);
    if (grid.Model().rowCount() != Rows)
        qFatal("grid shows %d rows", grid.Model().rowCount());
    return time;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!nkBenchServerReady())
        return 2;
    TestDatabase database;
    database.create();
    auto connection = database.connection();
    connection->Open();
    fillTable(*connection);

    double plainTime = 1e9, gridTime = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        plainTime = std::min(plainTime, plainView(*connection));
        gridTime = std::min(gridTime, gridView(*connection));
    }
    out << "rows=" << Rows << " rounds=" << Rounds << '\n';
    out << "reference: QTableView over a fully fetched QSqlQueryModel\n";
    out << "plain_s=" << plainTime << " grid_s=" << gridTime << '\n';
    out << "grid_ratio=" << plainTime / gridTime << Qt::endl;
    return 0;
}
