#pragma once
#include <QString>

class QWidget;
class TFileSearch;
class TNkStorage;

// First start after installation: the installer's language choice in
// "SelectedLang.Ini" (program folder) goes into the store under the given
// name, the store is saved and the file deleted. Nothing when there is no file.
void IlkCalistirmaDilAyarla(TNkStorage &store, const QString &name);

// Loads the language file named by the store's LANGUAGEFILE from the program
// folder's "Language/" folder, when that file exists.
void DilDosyasiSec(TNkStorage &store, TFileSearch &translator);

// Developer tool, enabled by the marker file of setting DEV_LANG_MARKER: adds
// the sort-field captions of a list form (combo box "ComboSIRA2") that the
// language file does not have yet, as "caption= " lines.
void VeritabaniDilDosyasiCikarTek(const QString &fileName, QWidget *form);
