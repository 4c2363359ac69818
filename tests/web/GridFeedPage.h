#pragma once
#include "web/NkWebPage.h"

#include <memory>

class NkDataSource;
class TNkAdConnection;
class TNkAdQuery;
class TNkIWJQGrid;

// A page with one grid "Grid1" over the table SATIR (BLKODU, ADI, MIKTAR) of
// a database, on a connection of the page's own (its session's thread). With
// a page size the grid's paging hook reads one page, sorted as asked.
class GridFeedPage : public NkWebPage
{
public:
    GridFeedPage(NkWebSession &session, const QString &className, const QString &database, int pageSize);
    ~GridFeedPage() override;

    TNkIWJQGrid *Grid;

private:
    void page(int page, int &totalPages, int &records, const QString &field, const QString &order);

    std::unique_ptr<TNkAdConnection> m_connection;
    std::unique_ptr<TNkAdQuery> m_query;
    std::unique_ptr<NkDataSource> m_source;
    int m_pageSize;
};
