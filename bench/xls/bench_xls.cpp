// Writes the same cells with our writer to .xls and with libxlsxwriter
// (constant-memory mode) to .xlsx, in two shapes: 65,000 rows x 10 columns and
// a full sheet of 65,536 x 256. Half the cells are numbers, half texts, all
// different. Every run is a child process of its own, so that the peak memory
// it reports is its own; a child that only prepares the cells gives the base
// that both sides start from. Lines end with xls_full_ratio, then xls_ratio
// (reference time / our time at 650,000 cells).
#include "grid/xls/XLSFile.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <xlsxwriter.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <sys/resource.h>

namespace {

struct Shape
{
    const char *name;
    int rows;
    int cols;
    int rounds;
};

constexpr Shape kExport{"xls", 65000, 10, 5};
constexpr Shape kFullSheet{"xls_full", 65536, 256, 2};

enum class Side { Data, Ours, Reference };

// The cells both sides write, made before any timing starts.
struct Cells
{
    int cols;
    std::vector<double> numbers;   // even columns
    std::vector<QString> texts;    // odd columns
    std::vector<std::string> utf8; // the same texts for the reference

    size_t at(int row, int col) const { return size_t(row) * size_t(cols / 2) + size_t(col / 2); }
};

Cells makeCells(int rows, int cols)
{
    Cells cells{cols, {}, {}, {}};
    const size_t half = size_t(rows) * size_t(cols / 2);
    cells.numbers.reserve(half);
    cells.texts.reserve(half);
    cells.utf8.reserve(half);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; col += 2)
            cells.numbers.push_back(row * 10.25 + col);
        for (int col = 1; col < cols; col += 2) {
            const QString text = QStringLiteral("Ürün %1 şube %2").arg(row).arg(col);
            cells.texts.push_back(text);
            cells.utf8.push_back(text.toStdString());
        }
    }
    return cells;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The peak is taken before the automatic widths, whose fonts are not the model's.
double ours(const Cells &cells, int rows, const QString &path, long *peakKb, double *autoFitMs)
{
    QElapsedTimer timer;
    timer.start();
    TXLSFile file;
    TCells &sheet = file.Workbook().Sheets().GetItem(0)->Cells();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cells.cols; ++col) {
            if (col % 2 == 0)
                sheet.GetCell(row, col)->SetValue(cells.numbers[cells.at(row, col)]);
            else
                sheet.GetCell(row, col)->SetValue(cells.texts[cells.at(row, col)]);
        }
    }
    file.SaveAs(path);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    *peakKb = peakKilobytes();
    timer.restart();
    file.Workbook().Sheets().GetItem(0)->Columns().AutoFit();
    *autoFitMs = double(timer.nsecsElapsed()) / 1e6;
    return elapsed;
}

double reference(const Cells &cells, int rows, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = path.toLocal8Bit();
    lxw_workbook *workbook = workbook_new_opt(name.constData(), &options);
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, nullptr);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cells.cols; ++col) {
            if (col % 2 == 0)
                worksheet_write_number(worksheet, lxw_row_t(row), lxw_col_t(col), cells.numbers[cells.at(row, col)],
                                       nullptr);
            else
                worksheet_write_string(worksheet, lxw_row_t(row), lxw_col_t(col),
                                       cells.utf8[cells.at(row, col)].c_str(), nullptr);
        }
    }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        std::fprintf(stderr, "libxlsxwriter failed to write %s\n", name.constData());
    return double(timer.nsecsElapsed()) / 1e6;
}

// One run in this process; prints "ms peak_kb autofit_ms".
int runSide(int argc, char **argv)
{
    const auto side = Side(QByteArray(argv[2]).toInt());
    const int rows = QByteArray(argv[3]).toInt();
    const int cols = QByteArray(argv[4]).toInt();
    QGuiApplication app(argc, argv); // fonts for the automatic widths
    QTemporaryDir dir;
    const Cells cells = makeCells(rows, cols);
    double ms = 0;
    double autoFitMs = 0;
    long peakKb = 0;
    if (side == Side::Ours)
        ms = ours(cells, rows, dir.filePath(QStringLiteral("bench.xls")), &peakKb, &autoFitMs);
    else if (side == Side::Reference)
        ms = reference(cells, rows, dir.filePath(QStringLiteral("bench.xlsx")));
    if (side != Side::Ours)
        peakKb = peakKilobytes();
    std::printf("%.1f %ld %.1f\n", ms, peakKb, autoFitMs);
    return 0;
}

struct Run
{
    double ms = 1e300;
    long peakKb = 0;
    double autoFitMs = 0;
};

Run spawn(Side side, const Shape &shape)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--run"), QString::number(int(side)), QString::number(shape.rows),
                 QString::number(shape.cols)});
    Run run;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "a benchmark run failed: %s\n", child.readAllStandardError().constData());
        return run;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() == 3)
        run = {fields[0].toDouble(), fields[1].toLong(), fields[2].toDouble()};
    return run;
}

Run best(Side side, const Shape &shape)
{
    Run result;
    for (int round = 0; round < shape.rounds; ++round) {
        const Run run = spawn(side, shape);
        result.ms = std::min(result.ms, run.ms);
        result.peakKb = std::max(result.peakKb, run.peakKb);
        result.autoFitMs = std::max(result.autoFitMs, run.autoFitMs);
    }
    return result;
}

// Prints the shape's lines and returns its ratio.
double measure(const Shape &shape)
{
    const long cells = long(shape.rows) * shape.cols;
    const Run base = spawn(Side::Data, shape);
    const Run ourRun = best(Side::Ours, shape);
    const Run referenceRun = best(Side::Reference, shape);
    std::printf("%s: cells=%ld (%d rows x %d columns, half numbers, half texts), best of %d\n", shape.name, cells,
                shape.rows, shape.cols, shape.rounds);
    std::printf("%s_ms=%.1f\n", shape.name, ourRun.ms);
    std::printf("%s_xlsxwriter_constant_memory_ms=%.1f\n", shape.name, referenceRun.ms);
    std::printf("%s_peak_mb=%.1f (cells prepared beforehand: %.1f)\n", shape.name, ourRun.peakKb / 1024.0,
                base.peakKb / 1024.0);
    std::printf("%s_xlsxwriter_peak_mb=%.1f\n", shape.name, referenceRun.peakKb / 1024.0);
    std::printf("%s_bytes_per_cell=%.1f\n", shape.name, (ourRun.peakKb - base.peakKb) * 1024.0 / double(cells));
    std::printf("%s_autofit_ms=%.1f (not part of the ratio)\n", shape.name, ourRun.autoFitMs);
    return referenceRun.ms / ourRun.ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--run")
        return runSide(argc, argv);
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const double exportRatio = measure(kExport);
    const double fullRatio = measure(kFullSheet);
    std::printf("xls_full_ratio=%.2f\n", fullRatio);
    std::printf("xls_ratio=%.2f\n", exportRatio);
    return 0;
}
