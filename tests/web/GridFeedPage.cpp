/*
 * Shows the rows of SATIR in a grid, either all from one query or page by page. The constructor
 * opens a connection and a query and links them to the grid through a data source. With a page
 * size, the grid's hook reruns the same query object for the page and order asked for, so the
 * grid's source stays the same while its rows change.
 */
#include "tests/web/GridFeedPage.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "tests/support/TestDatabase.h"
#include "web/NkIWJQGrid.h"

using namespace Qt::StringLiterals;

GridFeedPage::GridFeedPage(NkWebSession &session, const QString &className, const QString &database, int pageSize)
    : NkWebPage(session, className), m_connection(TestDatabase::connectionTo(database)), m_query(std::make_unique<TNkAdQuery>()),
      m_source(std::make_unique<NkDataSource>()), m_pageSize(pageSize)
{
    m_connection->Open();
    m_query->SetConnection(m_connection.get());
    m_query->SetSQL(u"SELECT BLKODU, ADI, MIKTAR FROM SATIR ORDER BY BLKODU"_s);
    m_query->Open();
    m_source->SetDataSet(m_query.get());
    Grid = Add<TNkIWJQGrid>(nullptr, u"Grid1"_s);
    Grid->SetBounds(10, 10, 600, 400);
    Grid->PopupMenu = false;
    Grid->BottomPanel = true;
    Grid->GosterilecekKayitSayisi = pageSize;
    Grid->DataSource = m_source.get();
    for (const auto &[field, title] : {std::pair{u"ADI"_s, u"Adı"_s}, std::pair{u"MIKTAR"_s, u"Miktar"_s}}) {
        TNkColumn *column = Grid->Columns.Add();
        column->SetDataField(field);
        column->Title.Text = title;
    }
    // Without a page size the hook stays unset, so the division by the page size below is never
    // reached with zero.
    if (pageSize > 0)
        Grid->OnChangeData = [this](int page, int &total, int &records, const QString &field, const QString &order) {
            this->page(page, total, records, field, order);
        };
    Grid->Loaded();
}

// Defined here because the header only declares the types the unique pointers hold, and deleting
// them needs the full types.
GridFeedPage::~GridFeedPage() = default;

void GridFeedPage::page(int page, int &totalPages, int &records, const QString &field, const QString &order)
{
    // The sort column and order come from the browser: only the grid's own columns and the two orders.
    const QString column = Grid->ColumnByField(field.toUpper()) ? field.toUpper() : u"BLKODU"_s;
    const QString direction = order.compare(u"desc"_s, Qt::CaseInsensitive) == 0 ? u"DESC"_s : u"ASC"_s;
    records = int(m_connection->ReadInteger(u"SELECT COUNT(*) FROM SATIR"_s).value_or(0));
    // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages, and no rows give 0.
    totalPages = (records + m_pageSize - 1) / m_pageSize;
    m_query->Close();
    // The key after the sort column settles ties; without it rows with equal values could appear
    // on two pages or on none.
    m_query->SetSQL(u"SELECT FIRST (:SAYI) SKIP (:ATLA) BLKODU, ADI, MIKTAR FROM SATIR ORDER BY %1 %2, BLKODU"_s.arg(column, direction));
    m_query->ParamByName(u"SAYI"_s).SetValue(m_pageSize);
    // Page 3 at 20 rows skips 40; a page number below 1 is read as the first page.
    m_query->ParamByName(u"ATLA"_s).SetValue(std::max(0, page - 1) * m_pageSize);
    m_query->Open();
}
