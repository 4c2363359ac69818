#pragma once

class NkDataSet;

// Turns the persistent text fields of a closed dataset into their wide kinds
// (String to WideString, Memo to WideMemo) for a Unicode database.
void nkWidenTextFields(NkDataSet &dataSet);
