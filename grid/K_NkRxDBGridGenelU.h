#pragma once
#include "controls/NkMemoryData.h"
#include "controls/NkPopupU.h"
#include "controls/PopupFormU.h"
#include "core/db/NkDataSource.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TK_NkRxDBGridGenelF;
}
class QMenu;
class TNKRXDBGrid;
class TNkGenelCmp;
class TNkGridGrfRapor;

// The grid tools of every TNKRXDBGrid: the one popup menu all grids share
// (layouts, exports, chart reports, dialogs) and the panels its commands show.
// Never shown itself. Split by concern:
//   K_NkRxDBGridGenelU.cpp         menu, layouts, dialogs, column chooser, field list
//   K_NkRxDBGridGenelU_Aktar.cpp   text, workbook, HTML and XML exports
//   K_NkRxDBGridGenelU_Grafik.cpp  chart-report definitions and their designer
class TK_NkRxDBGridGenelF : public QWidget
{
    Q_OBJECT
public:
    explicit TK_NkRxDBGridGenelF(QWidget *parent = nullptr);
    ~TK_NkRxDBGridGenelF() override;

    Ui::TK_NkRxDBGridGenelF &Form() const { return *ui; }
    QMenu *PopupGrid() const { return m_popupGrid.get(); }
    QMenu *GridArrange1() const { return m_gridArrange; }
    QMenu *DisaAktar1() const { return m_disaAktar; }
    QMenu *GrafikRaporu() const { return m_grafikRaporu; }

    // The component given to the main form's popup, else the first one created.
    TNkGenelCmp *GenelCmp() const;
    void SetGenelCmp(TNkGenelCmp *genel) { m_genel = genel; }
    void SetDeveloperCommand(bool visible) { m_developer = visible; }

    // The control the menu was opened on; commands act on it when it is a grid.
    void SetPopupComponent(QWidget *component) { m_component = component; }
    TNKRXDBGrid *Grid() const;
    // Sets the items' visibility for the grid and drops the menu there.
    void Popup(QWidget *component, const QPoint &screenPoint);
    void UpdateMenu();

    void ShowColumnPanel(TNKRXDBGrid &grid, int titleHeight);

    // Exports: the file written, empty when nothing was (dataset closed).
    QString ExceleAktar(int kind); // 1 the spreadsheet program, 3 the office suite's
    QString ExceleFormatliAktar();
    QString HTMLyeAktar();
    QString XMLAktar();

    // Chart reports.
    QString GrafikDosyaAdi(const TNKRXDBGrid &grid) const;
    void GrfEkleClick();
    void GrfOnizlemeClick();
    void GrfTasarlaClick();
    void GrfSilClick();
    // The designer for a report (new when its name is empty); true when saved.
    bool RaporTasarla(TNkGridGrfRapor &rapor);
    // The designer's "Tamam": checks, then writes the definition; false with the message shown.
    bool GrfTamamClick(TNkGridGrfRapor &rapor);
    void KayitEkleClick();
    void KayitSilClick();
    void AlanAl1Click();

    NkDataSet &GrfRapor_M() { return m_grfRapor; }
    TNkPopup NkPopup1;

    // Shell and modal panels, replaceable where no user or desktop is at hand.
    std::function<bool(const QString &program, const QString &parameters)> ShellExec;
    std::function<int(QWidget *panel, const QString &title)> PanelFormGoster;
    std::function<QColor(const QColor &current)> ColorPicker;

protected:
    // Double clicks on the series grid of the chart designer.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void layoutCommand(void (TK_NkRxDBGridGenelF::*command)(TNKRXDBGrid &));
    void tabloYerlesiminiKaydet(TNKRXDBGrid &grid);
    void kayitliTabloYerlesiminiYukle(TNKRXDBGrid &grid);
    void orjinalTabloYerlesiminiYukle(TNKRXDBGrid &grid);
    QString tempFolder() const;
    QString writeExport(const QString &fileName, const QByteArray &bytes);

    void prepareDesignPanel(TNkGridGrfRapor &rapor);
    void groupFieldChanged();
    void seriesGridDoubleClicked(const QModelIndex &index);
    void fieldPicked();
    bool chooseSavedReport(TNkGridGrfRapor &rapor);
    std::unique_ptr<TNkGridGrfRapor> newReport(TNKRXDBGrid &grid);
    QString pickListName(const QString &key) const;
    void defineSeriesTable();
    void calcSeriesRow(NkDataSet &dataSet);
    bool refuse(const QString &text, QWidget *control);

    std::unique_ptr<Ui::TK_NkRxDBGridGenelF> ui;
    std::unique_ptr<QMenu> m_popupGrid;
    QMenu *m_gridArrange = nullptr;
    QMenu *m_disaAktar = nullptr;
    QMenu *m_grafikRaporu = nullptr;
    QPointer<TNkGenelCmp> m_genel;
    QPointer<QWidget> m_component;
    bool m_developer = false;
    TNkMemoryData m_grfRapor;
    NkDataSource m_grfSource;
    TNkGridGrfRapor *m_designing = nullptr;
    QString m_previousName;
};
