#pragma once
#include "web/NkIWJQGridColumns.h"
#include "web/NkIWRegion.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class NkDataSet;
class NkDataSource;
class NkField;
class TNkPelmarGenelCmp;
class TNkIWButton;

// The web grid: a region that shows a dataset's records as a jqGrid table in
// the browser. The server keeps the column model, the selection and the
// settings; the browser pulls its rows page by page from the row feed
// ("/DataJSonXML") and reports clicks, cells, buttons and check boxes back
// as the grid's callbacks.
class TNkIWJQGrid : public TNkIWRegion
{
public:
    using TRender = std::function<void(TNkColumn &column, QString &css)>;
    using TChangeData = std::function<void(int sayfa, int &toplamSayfa, int &toplamKayitSayisi, const QString &siralamaField,
                                           const QString &siralamaTuru)>;
    using TRow = std::function<void(qint64 inKey)>;
    using TLocate = std::function<void(qint64 inKey, bool &locate)>;
    using TCellClick = std::function<void(qint64 inKey, TNkColumn *column)>;
    using TRenderHtml = std::function<void(TNkIWJQGrid &grid)>;
    using TCellParams = std::function<void(NkField &field, NkWebFont &font, NkWebColor &background, bool &addCss)>;
    using TCellCss = std::function<void(QString &css)>;
    using TRowCss = std::function<void(NkWebColor &fontColor, NkWebColor &background, QString &css, bool &addCss)>;
    using TAfterData = std::function<void(NkField &field, QString &data)>;
    using TCheckBoxSelectionList = std::function<void(const QString &inKeyList)>;
    using TNotify = std::function<void(TNkIWJQGrid &grid)>;

    TNkIWJQGrid(NkWebPage &page, const QString &name);
    ~TNkIWJQGrid() override;

    NkDataSource *DataSource = nullptr;
    TNkColumns Columns;
    TNkGridButtons Buttons;
    TRender OnRenderColumn;
    TRender OnRenderHeader;
    NkWebColor HighlightColor = NkWebColor::Rgb(0xFFFFFF);
    NkWebColor HighlightBGColor = NkWebColor::Rgb(0x3399FF);
    int GosterilecekKayitSayisi = 0;
    TChangeData OnChangeData;
    bool ScrollSayfalama = false;
    bool SatirNumarasi = false;
    int SatirNumarasiWidth = 35;
    NkWebColor SatirDetayRenk = NkWebColor::Rgb(0xE9E9E9);
    QString Baslik;
    bool TopPanelButton = false;
    TRow OnClick;
    TRow OnDBClick;
    TLocate OnLocateData;
    TCellClick OnCellClick;
    bool Siralama = false;
    bool ListelemeDetay = true;
    bool TopPanel = false;
    bool BottomPanel = false;
    bool PanelInput = true;
    bool PanelButtons = true;
    bool PanellastPage = true;
    TCellParams OnGetCellParams;
    TCellCss OnGetCellCss;
    bool RowSelect = true;
    bool AutoGenislik = false;
    bool ColumnTasima = false;
    TRenderHtml OnRenderHtml;
    TNotify OnLoadComplete;
    bool UseSize = false;
    TRowCss OnRowCss;
    TAfterData OnAfterData;
    int RowHeight = 34;
    bool CheckBoxSelection = false;
    TCheckBoxSelectionList OnCheckBoxSelectionList;
    bool PopupMenu = true;

    // After the columns are set: their grid, and the design layout.
    void Loaded();
    // Queues a reload of the browser's rows; forgets the checked rows.
    void ReloadGrid();
    void SelectRow(qint64 key);
    void ResetState();
    TNkColumn *ColumnByField(const QString &field) const;

    qint64 SelectedKey() const { return m_selectedKey; }
    QStringList CheckBoxSelectionList() const { return m_checkBoxSelection; }
    QStringList DesignLayout() const { return m_designLayout; }
    // The storage key of the body's scroll offset: page class and HTML name.
    QString ScrollStorageKey() const;
    // The general component of the session, taken before each render; null without one.
    TNkPelmarGenelCmp *GenelCmp() const { return m_genelCmp; }

    // The option script and the style pieces, as one rendering builds them.
    QString BuildGridScript();
    QString InitStyleScript();
    QString HeaderClassScript();
    QString ColumnCss(TNkColumn &column);
    // Queues a script that needs the grid's elements: after the grid is made in the browser.
    void QueueAfterGrid(const QString &script);
    QString HeaderCss(TNkColumn &column);

    // The row feed: one page of rows for the request's parameters, left as
    // the page's callback reply.
    void GetXMLData(const QMap<QString, QString> &params);
    QString RowsJSON(NkDataSet &dataSet);
    QString CellJSON(NkDataSet &dataSet, TNkColumn &column);
    // Scroll paging's page cache; acts only with `ScrollSayfalama`.
    struct TData
    {
        int KayitSayisi = 0;
        int Sayfa = 0;
        int ToplamSayfa = 0;
        QString Cevap;
    };
    const TData *CachedPage(int page) const;
    void CachePage(int recordCount, int page, const QString &reply, int total);
    void ClearPageCache();
    // The paging state of the last answer.
    int CurrentPage() const { return m_currentPage; }
    int TotalPages() const { return m_totalPages; }
    int RowsEmitted() const { return m_rowsEmitted; }

    // The context menu, the layout file and the export.
    void BuildContextMenu();
    NkWebControl *PopupRegion() const { return m_popupRegion; }
    QString LayoutFilePath() const;
    void ApplyLayout();
    void TabloYerlesimKaydet(const QMap<QString, QString> &params);
    void LayoutMenuAsyncClick(int tag);
    void MenuClick(int tag);
    void ExcelAktar();
    // The layout file replaced by these lines, or deleted; nothing without a general component.
    void YerlesimYaz(const QStringList &lines);
    void YerlesimSil();
    // The lines of the layout file; empty when there is none.
    QStringList YerlesimOku() const;

    QString Render() const override;
    void Rendering(bool async) override;

private:
    void doRender();
    void renderHtml(bool whole);
    void registerCallbacks();
    void afterOptionsScripts();
    QString columnModel();
    QString classFor(const QString &css, const QString &dataField, QMap<QString, QString> &seen, const QString &rule);
    NkField *keyField() const;
    NkDataSet *dataSet() const;
    void onSelectRow(const QMap<QString, QString> &params);
    void onSelectCell(const QMap<QString, QString> &params);
    void onLoadCompleteBase();
    void onGridBtnClick(const QMap<QString, QString> &params);
    void doCheckBoxSelectionList(const QMap<QString, QString> &params);
    void restoreScroll(qint64 scrollPos, const QString &scrollPosId);
    QString locateTimer() const;
    void cellStyle(NkDataSet &dataSet, NkField &field, bool &addCss, QStringList &cellScripts);
    void rowStyle(NkDataSet &dataSet, bool &addCss, QStringList &rowScripts);
    QString rowKey(NkDataSet &dataSet) const;
    void createPopupRegion(const QStringList &captions, const QStringList &iconFiles);
    void openCustomisationDialog();

    TNkPelmarGenelCmp *m_genelCmp = nullptr;
    qint64 m_selectedKey = 0;
    qint64 m_locateKey = 0;
    QStringList m_designLayout;
    QStringList m_checkBoxSelection;
    NkWebControl *m_popupRegion = nullptr;
    int m_currentPage = 0;
    int m_totalPages = 0;
    int m_rowsEmitted = 0;
    QString m_lastScrollId = QStringLiteral("0");
    std::vector<TData> m_pageCache;
    bool m_firstRender = true;
    bool m_scrollRestorePending = false;
    // The style rules of the last rendering, by class.
    QStringList m_styleRules;
    NkWebColor m_rowFont;
    NkWebColor m_rowBackground;
};

// A short notice in the browser of the session's active page, or of the page given.
void NotifyMesaj(const QString &text);
void NotifyMesaj(NkWebPage &page, const QString &text);
// Text as the page shows it in HTML: & < > " ' escaped, line feeds as <br>, carriage returns dropped.
QString nkHtmlMetni(const QString &text);
