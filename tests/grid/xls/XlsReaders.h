#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Independent readers of written workbooks: the Python readers (olefile, xlrd)
// through xls_readback.py and LibreOffice headless.
namespace XlsReaders {

struct Result
{
    bool ok = false;
    QString error;   // why it failed, for the test's message
    QJsonObject json; // what the Python readers saw
    QString output;  // file LibreOffice wrote
};

// The "Workbook" stream as an independent compound-file reader returns it.
QByteArray workbookStream(const QString &xlsFile, QString *error);

struct BiffRecord
{
    uint16_t type;
    qint64 offset;
    QByteArray body;
};
// Records up to the last EOF; the zero padding after it is left out.
QList<BiffRecord> biffRecords(const QByteArray &stream);

Result readBack(const QString &mode, const QString &xlsFile, const QStringList &extra = {});
// filter as soffice's --convert-to takes it ("pdf", "csv:..."); outDir receives the result.
Result convertWithOffice(const QString &xlsFile, const QString &filter, const QString &outDir);
Result pdfText(const QString &pdfFile);

} // namespace XlsReaders
