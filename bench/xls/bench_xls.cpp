// Writes one sheet of 65,000 rows by 10 columns (numbers and texts) with our
// writer to .xls and with libxlsxwriter (constant-memory mode) to .xlsx, and
// prints both times. Last line: xls_ratio = reference time / our time.
#include "grid/xls/XLSFile.h"
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <xlsxwriter.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 65000;
constexpr int kCols = 10;
constexpr int kRounds = 5;

struct Cells
{
    std::vector<double> numbers;     // even columns
    std::vector<QString> texts;      // odd columns
    std::vector<std::string> utf8;   // the same texts for the reference

    double number(int row, int col) const { return numbers[size_t(row * (kCols / 2) + col / 2)]; }
    size_t textIndex(int row, int col) const { return size_t(row * (kCols / 2) + col / 2); }
};

Cells makeCells()
{
    Cells cells;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; col += 2)
            cells.numbers.push_back(row * 10.25 + col);
        for (int col = 1; col < kCols; col += 2) {
            const QString text = QStringLiteral("Ürün %1 şube %2").arg(row).arg(col);
            cells.texts.push_back(text);
            cells.utf8.push_back(text.toStdString());
        }
    }
    return cells;
}

double ours(const Cells &cells, const QString &path, double *autoFitMs)
{
    QElapsedTimer timer;
    timer.start();
    TXLSFile file;
    TCells &sheet = file.Workbook().Sheets().GetItem(0)->Cells();
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (col % 2 == 0)
                sheet.GetCell(row, col)->SetValue(cells.number(row, col));
            else
                sheet.GetCell(row, col)->SetValue(cells.texts[cells.textIndex(row, col)]);
        }
    }
    file.SaveAs(path);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (autoFitMs) {
        timer.restart();
        file.Workbook().Sheets().GetItem(0)->Columns().AutoFit();
        *autoFitMs = double(timer.nsecsElapsed()) / 1e6;
    }
    return elapsed;
}

double reference(const Cells &cells, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = path.toLocal8Bit();
    lxw_workbook *workbook = workbook_new_opt(name.constData(), &options);
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, nullptr);
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (col % 2 == 0)
                worksheet_write_number(worksheet, lxw_row_t(row), lxw_col_t(col), cells.number(row, col), nullptr);
            else
                worksheet_write_string(worksheet, lxw_row_t(row), lxw_col_t(col),
                                       cells.utf8[cells.textIndex(row, col)].c_str(), nullptr);
        }
    }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        std::fprintf(stderr, "libxlsxwriter failed to write %s\n", name.constData());
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const Cells cells = makeCells();
    double bestOurs = 1e300;
    double bestReference = 1e300;
    double autoFitMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        bestOurs = std::min(bestOurs, ours(cells, dir.filePath(QStringLiteral("bench.xls")),
                                           round == 0 ? &autoFitMs : nullptr));
        bestReference = std::min(bestReference, reference(cells, dir.filePath(QStringLiteral("bench.xlsx"))));
    }
    std::printf("cells=%d (%d rows x %d columns, half numbers, half texts), best of %d\n", kRows * kCols, kRows,
                kCols, kRounds);
    std::printf("xls_ms=%.1f\n", bestOurs);
    std::printf("xlsxwriter_constant_memory_ms=%.1f\n", bestReference);
    std::printf("xls_autofit_ms=%.1f (not part of the ratio)\n", autoFitMs);
    std::printf("xls_ratio=%.2f\n", bestReference / bestOurs);
    return 0;
}
