#pragma once
#include <QString>

class QWidget;
class NkIniFile;
class TF_CCMenuF;

// One context menu for every edit of every form the program opens (undo,
// cut, copy, paste, delete, select all, "Görünüm Ayarı"), and the per-field
// looks kept in InputStyle.ini in the general component's INI folder.
class TCustomContextMenu
{
public:
    // False without a general component, or when the menu exists already
    // (the style file is then read again); true when it was made now.
    static bool Initialize();
    static void Release();
    static void AssignToForm(QWidget *form);
    static void ApplyStyle(QWidget *field);

    static TF_CCMenuF *MenuForm();
    static NkIniFile *StyleFile();
    static bool Enabled();
    // The section of a field: its form's class name, "_", its name.
    static QString SectionOf(const QWidget &field);
    // Whether the shared menu serves this widget (text edits only).
    static bool IsEdit(const QWidget &widget);

private:
    static void readStyleFile();
};
