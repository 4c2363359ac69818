#pragma once
#include "grid/NkListReport.h"

#include <QDialog>

class QPlainTextEdit;

// Preview of a list report; "Kaydet" saves it as comma-separated values or
// as plain text, by the file type chosen.
class TNkListReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TNkListReportPreview(const NkListReport &report, QWidget *parent = nullptr);

    QPlainTextEdit *Page() const { return m_page; }
    // Writes the report to the file; CSV for a ".csv" name, else text.
    void SaveTo(const QString &fileName) const;

private:
    void saveClick();

    const NkListReport &m_report;
    QPlainTextEdit *m_page;
};
