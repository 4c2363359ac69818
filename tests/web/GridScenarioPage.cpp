/*
 * Builds a grid over 45 rows in memory and writes what it raises into a label. Paging is done by
 * filtering the table on its key, so the page shows 15 rows at a time without a database. Several
 * texts carry markup that would set window.nkXss if a browser ran it, each with its own number,
 * which tells the row, the title, the column heading and the button hint apart.
 */
#include "tests/web/GridScenarioPage.h"

#include "core/genel/NkPelmarGenelCmp.h"
#include "tests/web/GridTestData.h"
#include "web/NkIWJQGrid.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWUserSession.h"

#include <QFile>

using namespace Qt::StringLiterals;

GridScenarioPage::GridScenarioPage(NkWebSession &session, const QString &className) : NkWebPage(session, className)
{
    SayfaHazirla(*this);
    AddControl(NkWebControl::Kind::Label, u"CLASSNAME"_s)->SetText(className);
    NkWebControl *result = AddControl(NkWebControl::Kind::Label, u"SONUC"_s);
    // Every event of the grid, in order, each followed by "|".
    NkWebControl *events = AddControl(NkWebControl::Kind::Label, u"OLAYLAR"_s);
    const auto note = [events](const QString &event) { events->SetText(events->Text() + event + u'|'); };
    QStringList names;
    for (int i = 1; i <= 45; ++i)
        names << u"Satır %1"_s.arg(i);
    // Index 1 is the row with key 2, so the markup is already on the first page.
    names[1] = u"<img src=x onerror=\"window.nkXss=1\">"_s;
    // The page keeps the data as a member because the grid only gets a pointer to its source.
    m_data = std::make_unique<GridTestData>(names);
    m_grid = Add<TNkIWJQGrid>(nullptr, u"Grid1"_s);
    m_grid->SetBounds(10, 40, 700, 420);
    m_grid->BottomPanel = true;
    m_grid->GosterilecekKayitSayisi = 15;
    m_grid->Baslik = u"<b onclick=\"window.nkXss=2\">Satırlar</b>"_s;
    m_data->Attach(*m_grid);
    addGridColumn(*m_grid, u"ADI"_s, u"<i onmouseover=\"window.nkXss=3\">Adı</i>"_s)->Width = 200;
    addGridColumn(*m_grid, u"MIKTAR"_s, u"Miktar"_s)->Width = 100;
    addGridColumn(*m_grid, u"TUTAR"_s, u"Tutar"_s)->Width = 100;
    TNkGridButtonItem *button = m_grid->Buttons.Add();
    button->Caption = u"<b>\"Yenile\"</b>"_s;
    button->Hint = u"</script><script>window.nkXss=4</script>"_s;
    button->OnClick = [note](TNkIWJQGrid &) { note(u"button"_s); };
    m_grid->Loaded();
    m_grid->OnChangeData = [this](int page, int &total, int &records, const QString &, const QString &) {
        // Page 2 gives KOD > 15 AND KOD <= 30. This relies on the keys running from 1 without
        // gaps, as the test data numbers them.
        m_data->table.SetFilter(u"KOD > %1 AND KOD <= %2"_s.arg((page - 1) * 15).arg(page * 15));
        m_data->table.SetFiltered(true);
        // Fixed figures: 45 rows at 15 a page make 3 pages. They have to change together with the
        // row count, the page size and the filter above. The sort field and order are ignored.
        total = 3;
        records = 45;
    };
    m_grid->OnClick = [note](qint64 key) { note(u"click %1"_s.arg(key)); };
    m_grid->OnDBClick = [note](qint64 key) { note(u"double %1"_s.arg(key)); };
    m_grid->OnCellClick = [note](qint64 key, TNkColumn *column) { note(u"cell %1 %2"_s.arg(key).arg(column->DataField())); };
    RegisterCallback(u"Yerlesim"_s, [this, result](const QMap<QString, QString> &) {
        // Line ends become "|" so that the layout fits on one line of the label; "yok" stands for
        // a file that cannot be opened.
        QFile file(m_grid->LayoutFilePath());
        result->SetText(file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).replace(u"\r\n"_s, u"|"_s) : u"yok"_s);
    });
    // Sets the right on the session's own object, so it stays granted for later calls of that
    // session.
    RegisterCallback(u"YetkiVer"_s, [](const QMap<QString, QString> &) { TOIIWUserSession::Current()->NkGenelCmp->Yetkili = true; });
}

GridScenarioPage::~GridScenarioPage() = default;
