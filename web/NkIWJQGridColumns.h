#pragma once
#include "web/NkWebLook.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TNkIWJQGrid;

enum class TNkColumnFormatTur { ftNone, ftInteger, ftCurrency, ftEmail, ftLink, ftCheckBox, ftImage };

// How the browser's grid formats a column's cells.
struct TNkColumnFormat
{
    TNkColumnFormatTur FormatTuru = TNkColumnFormatTur::ftNone;
    int DecimalPlaces = 2;
    QString BasEk;
    QString SonEk;
    // Folder address of an image column's pictures.
    QString ImageBaseUrl;

    // The column's formatter option; `gridName` and `dataField` name an
    // image column's function. Texts go in as JSON strings.
    QString FormatterText(const QString &gridName, const QString &dataField) const;
};

// A column's header.
struct TNkGridTitle
{
    QString Text;
    NkWebFont Font;
    NkWebColor BGColor;
    NkWebAlignment Alignment = NkWebAlignment::Center;
};

// One column of a web grid.
class TNkColumn
{
public:
    // <text for true>;<text for false>, shown instead of the field's value.
    QString BooleanStr;
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString &field) { m_dataField = field.toUpper(); }
    int Width = 0;
    bool Visible = true;
    TNkGridTitle Title;
    NkWebAlignment Alignment = NkWebAlignment::Left;
    NkWebFont Font;
    NkWebColor BGColor;
    TNkColumnFormat Format;
    NkWebCursor Cursor = NkWebCursor::crDefault;

    TNkIWJQGrid *Grid = nullptr;

private:
    QString m_dataField;
};

// The grid's columns in their order; owns them. Copying copies the columns.
class TNkColumns
{
public:
    TNkColumns() = default;
    TNkColumns(const TNkColumns &other) { *this = other; }
    TNkColumns &operator=(const TNkColumns &other);

    TNkColumn *Add();
    int Count() const { return int(m_items.size()); }
    TNkColumn *Items(int index) const { return m_items.at(size_t(index)).get(); }
    int IndexOf(const TNkColumn *column) const;
    void Move(int from, int to);
    void Clear() { m_items.clear(); }
    // The column of that field name, ignoring case; null when none.
    TNkColumn *FindByField(const QString &name) const;

private:
    std::vector<std::unique_ptr<TNkColumn>> m_items;
};

enum class TNkBtnPosition { bpBottom, bpTop };

// A button in one of the grid's pagers.
struct TNkGridButtonItem
{
    QString Icon;
    QString Caption;
    QString Hint;
    TNkBtnPosition Position = TNkBtnPosition::bpBottom;
    int Tag = 0;
    std::function<void(TNkIWJQGrid &)> OnClick;
    bool Visible = true;

    QString DisplayName() const { return Caption.trimmed().isEmpty() ? Hint : Caption; }
};

class TNkGridButtons
{
public:
    TNkGridButtonItem *Add();
    int Count() const { return int(m_items.size()); }
    TNkGridButtonItem *Items(int index) const { return m_items.at(size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TNkGridButtonItem>> m_items;
};
