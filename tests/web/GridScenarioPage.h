#pragma once
#include "web/NkWebPage.h"

#include <memory>

struct GridTestData;
class TNkIWJQGrid;

// The page the grid's browser scenario drives: a grid of 45 rows paged 15 at
// a time through its paging hook, a label OLAYLAR listing what the grid
// raised, and callbacks that show the layout file in the label SONUC
// ("Yerlesim") and grant the export right ("YetkiVer").
class GridScenarioPage : public NkWebPage
{
public:
    GridScenarioPage(NkWebSession &session, const QString &className);
    ~GridScenarioPage() override;

private:
    std::unique_ptr<GridTestData> m_data;
    TNkIWJQGrid *m_grid;
};
