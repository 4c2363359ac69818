#pragma once
#include "core/db/NkDataSetModel.h"
#include "core/db/NkDataSource.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/NkGridColumn.h"

#include <QPointer>
#include <QStatusBar>
#include <QStringList>
#include <QTableView>
#include <functional>

class NkField;
class QAbstractButton;
class TNkGridColumnChooser;
class NkGridFrozenView;
class TNkDGCheckBox;
class TNkDGDateEdit;
class TNkDGTimeEdit;

// What the grid paints a data cell with; the form's cell-parameters handler
// may change the font and both colours.
struct TNkCellParams
{
    NkField *Field = nullptr;
    int RecNo = 0;
    QFont Font;
    QColor FontColor;
    QColor Background;
    bool Highlight = false;
};

enum class TNkGridPopupMenuType { gptFullMenu, gptExcel };
enum class TNkOption { Export_Graphics = 0x1 };
Q_DECLARE_FLAGS(TNkOptions, TNkOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TNkOptions)

// The data grid of every list and edit form: columns bound to the fields of
// one data source, alternate records tinted, the column layout a user arranges
// kept per form and grid in the grid folder and restored when the form shows.
class TNKRXDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TNKRXDBGrid(QWidget *parent = nullptr);
    ~TNKRXDBGrid() override;

    // When false, Ctrl+End never jumps to the last record (it would fetch the
    // whole result).
    bool KeyVK_END = true;
    // Fields edited with the in-grid check box and the date-time panel.
    QStringList BoolControlsList;
    QStringList TStampControlsList;
    TNkGridPopupMenuType Nk_PopupMenuType = TNkGridPopupMenuType::gptFullMenu;
    TNkOptions Nk_Options;
    // Alternate-record tint; clNone switches it off.
    quint32 ZebraColor = 0xFFE9D2;
    // The form's own cell-parameters handler, called after the grid's.
    std::function<void(TNkCellParams &)> OnGetCellParams;

    QStatusBar *StatusBar() const { return m_statusBar; }
    void SetStatusBar(QStatusBar *statusBar) { m_statusBar = statusBar; }
    static QString About() { return QStringLiteral("s1.09"); }

    NkDataSource *DataSource() const { return m_model.DataSource(); }
    void SetDataSource(NkDataSource *source);
    NkDataSetModel &Model() { return m_model; }

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    const TNkGridColumns &Columns() const { return m_columns; }
    void SetColumns(TNkGridColumns columns);
    // Frozen columns: the first visible columns stay while the rest scroll.
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);
    NkGridFrozenView *FrozenView() const { return m_frozen; }

    TNkGenelCmp *GenelCmp() const { return m_genel; }
    // Binds the general component, writes the columns as the design layout
    // and applies the user's layout.
    void SetGenelCmp(TNkGenelCmp *genel);
    void ReadLayout(const QString &fileName);
    void WriteLayout(const QString &fileName) const;
    QString UserLayoutFileName() const;
    QString DesignLayoutFileName() const;
    // The customise dialog, when the dataset is open; "Tamam" saves the user layout.
    void Customize();
    // The output-columns dialog, when the grid has a data source.
    void SelectedOutput();

    // The field of the focused cell, or null.
    NkField *SelectedField() const;
    int SelectedIndex() const;
    // The column showing a field, or null.
    const TNkGridColumn *ColumnOf(const NkField *field) const;
    // The grid's tint, the highlight colours and the form's handler, in that order.
    void GetCellParams(TNkCellParams &params) const;

    // The in-grid editors laid over the focused cell.
    TNkDGCheckBox *GetDGCheckBox() const { return m_checkBox; }
    TNkDGDateEdit *DateEditor() const { return m_dateEdit; }
    TNkDGTimeEdit *TimeEditor() const { return m_timeEdit; }
    // The date-time panel for the selected field.
    void ShowDateTimePanel();
    // An editor gives the focus back with the key that moves on (arrow or Tab).
    void TakeKeyFromEditor(int key);

    // The top-left cell is a button that drops the column chooser.
    bool IndicatorPressed() const { return m_indicatorPressed; }
    void SetIndicatorPressed(bool pressed);
    QAbstractButton *IndicatorButton() const;
    TNkGridColumnChooser &ColumnChooser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Long texts open in the text panel; other cells as usual.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColumns();
    void placeEditors();
    void hideEditors();
    // The editor bound to the selected field that can take the focus, or null.
    QWidget *selectedFieldEditor() const;
    bool handEditorKey(QKeyEvent *event);
    void buildDefaultColumns();
    void copyDisplayText() const;
    QString layoutFileName(const QString &suffix) const;

    NkDataSetModel m_model;
    TNkGridColumns m_columns;
    QPointer<TNkGenelCmp> m_genel;
    QPointer<QStatusBar> m_statusBar;
    TNkGridColumnChooser *m_chooser = nullptr;
    NkGridFrozenView *m_frozen = nullptr;
    TNkDGDateEdit *m_dateEdit;
    TNkDGTimeEdit *m_timeEdit;
    TNkDGCheckBox *m_checkBox;
    int m_fixedCols = 0;
    bool m_indicatorPressed = false;
    bool m_readOnly = false;
};
