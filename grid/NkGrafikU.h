#pragma once
#include "controls/NkFormBaseU.h"
#include "core/db/NkDataSource.h"
#include "grid/NkChartData.h"

#include <QPageLayout>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class TNkGrafikF;
}
class NkChartBuilder;
class NkDataSet;
class QChart;
class QPrinter;
class TNkGenelCmp;

// The chart viewer of chart reports: the grouped table as a chart with one
// series per charted field, its data as a grid, chart types and display
// options, hiding series, zoom, printing, saving as a bitmap and full screen.
class TNkGrafikF : public TNkFormBaseF
{
    Q_OBJECT
public:
    explicit TNkGrafikF(TNkGenelCmp *genel, QWidget *parent = nullptr);
    ~TNkGrafikF() override;

    Ui::TNkGrafikF &Form() const { return *ui; }
    QChart &Chart() const;
    const NkChartData &Data() const { return m_data; }

    // Takes the grouped table and the series (field names, captions, value
    // formats and colours 0x00BBGGRR, in display order) and draws them.
    void VeriYukle(NkDataSet *table, const QString &xField, const QStringList &fieldNames,
                   const QStringList &captions, const QStringList &valueFormats, const std::vector<quint32> &colours,
                   const QString &title);
    // Title of the data grid's column of a field.
    void SetColumnTitle(const QString &fieldName, const QString &title);

    NkChartOptions Options() const;
    void SerileriOlustur();
    void SecenekleriUygula();

    // The balloon over a clicked point.
    void PointClicked(int series, int point);
    // The colour of the last clicked point, or of its series when two or more show.
    void ClickedColour(const QColor &colour);
    // The name "Kaydet" writes to: ".BMP" added unless the name ends so already.
    static QString BitmapFileName(const QString &chosen);
    bool SaveBitmap(const QString &fileName) const;
    void Print(QPrinter &printer, QPageLayout::Orientation orientation) const;

    // Dialogs, replaceable where no user is at hand.
    std::function<QColor(const QColor &current)> ColorPicker;
    std::function<bool(QFont &font)> FontPicker;
    std::function<QString()> SaveFilePicker;
    std::function<bool(QPrinter &printer)> PrintSetup;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPoints();
    void fillCheckList();
    void seriesTicked();
    void optionsChanged();
    void kaydetClick();
    void tamEkranClick();
    void printClick(QPageLayout::Orientation orientation);
    void zeminRengiClick();
    void yaziTipiClick();

    std::unique_ptr<Ui::TNkGrafikF> ui;
    QPointer<TNkGenelCmp> m_genel;
    NkChartBuilder *m_builder;
    NkDataSource m_source;
    QPointer<NkDataSet> m_table;
    QString m_xField;
    QStringList m_fieldNames, m_captions, m_valueFormats, m_colours, m_tickedBefore;
    NkChartData m_data;
    QColor m_marksBack = Qt::white;
    QFont m_marksFont;
    QColor m_marksFontColor = Qt::black;
    int m_clickedSeries = -1;
    int m_clickedPoint = -1;
};
