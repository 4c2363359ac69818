#pragma once
#include "grid/NkGridColor.h"

#include <QFont>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

// One column of a TNKRXDBGrid: the field it shows and how it looks.
struct TNkGridColumn
{
    enum class ButtonStyle { Auto = 0, Ellipsis = 1, None = 2 };

    QString FieldName;
    QString TitleCaption;
    bool Visible = true;
    int Width = 64;
    quint32 Color = NkGridColor::clWindow;
    QFont Font;
    quint32 FontColor = NkGridColor::clWindowText;
    QFont TitleFont;
    quint32 TitleFontColor = NkGridColor::clWindowText;
    quint32 TitleColor = NkGridColor::clBtnFace;
    bool ReadOnly = false;
    ButtonStyle Buttons = ButtonStyle::Auto;
    // 99 marks a time-stamp column edited as a time.
    int DropDownRows = 7;
};

using TNkGridColumns = std::vector<TNkGridColumn>;

// Columns showing the given fields under the given titles, otherwise as a
// column starts.
inline TNkGridColumns nkGridColumns(std::initializer_list<std::pair<QString, QString>> fieldsAndTitles)
{
    TNkGridColumns columns;
    for (const auto &[field, title] : fieldsAndTitles) {
        TNkGridColumn column;
        column.FieldName = field;
        column.TitleCaption = title;
        columns.push_back(column);
    }
    return columns;
}
