/*
 * Shows a list report as read-only text and saves it on request. The page is filled once, on
 * construction; saving formats the report anew instead of taking the page's text, which is how the
 * same dialog can also deliver CSV.
 */
#include "grid/NkListReportPreview.h"

#include "core/text/NkTextFile.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNkListReportPreview::TNkListReportPreview(const NkListReport &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_page(new QPlainTextEdit(this))
{
    setWindowTitle(report.Title());
    resize(760, 560);
    m_page->setReadOnly(true);
    m_page->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The report aligns its columns with blanks, so they line up only in a fixed-width font and
    // with wrapping off.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    m_page->setFont(font);
    m_page->setPlainText(report.Text());
    auto *save = new QPushButton(QStringLiteral("Kaydet"), this);
    save->setObjectName(QStringLiteral("BtnKaydet"));
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("BtnKapat"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_page);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TNkListReportPreview::saveClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// The file name alone picks the format: "liste.CSV" gets comma-separated values, any other ending
// the padded text. Both are encoded as UTF-8.
void TNkListReportPreview::SaveTo(const QString &fileName) const
{
    const bool csv = fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    nkWriteFileAtomically(fileName, nkEncodeUtf8(csv ? m_report.Csv() : m_report.Text()));
}

void TNkListReportPreview::saveClick()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                          QStringLiteral("CSV (*.csv);;Metin (*.txt)"));
    // The name is empty when the user cancels the dialog.
    if (!fileName.isEmpty())
        SaveTo(fileName);
}
