/*
 * Puts a finished workbook in front of outside programs and hands back what they saw, so that a
 * test can compare it with what it wrote. The functions that start a program share one runner,
 * which turns a missing program, a timeout, a crash or a non-zero exit into a Result with ok
 * false. readBack adds JSON parsing to it, and workbookStream uses readBack to have the stream
 * extracted into a temporary file. biffRecords needs no process: it splits bytes already in
 * memory.
 */
#include "XlsReaders.h"
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace XlsReaders {

namespace {

constexpr int kPythonTimeoutMs = 120000;
constexpr int kOfficeTimeoutMs = 180000;

// The distribution's interpreter carries the distribution's readers.
QString python()
{
    // The fixed directory is searched first and PATH is the fallback. With neither, the path is
    // empty and run() answers "program not found".
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

// Blocks until the program ends or the time is up. On success error still holds what came on
// standard error, which convertWithOffice searches.
Result run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    Result result;
    if (program.isEmpty()) {
        result.error = QStringLiteral("program not found");
        return result;
    }
    QProcess process;
    // what they write and the file names they make are read as UTF-8, whatever the caller's locale
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // This is also false when the program could not be started, so that case gets the same message
    // as a timeout.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.error = program + QStringLiteral(" did not finish: ") + arguments.join(u' ');
        return result;
    }
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    // The exit code means something only after a normal exit, hence both checks.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.error = program + QStringLiteral(" failed: ") + errors;
        return result;
    }
    result.ok = true;
    result.error = errors;
    return result;
}

} // namespace

Result readBack(const QString &mode, const QString &xlsFile, const QStringList &extra)
{
    Result result = run(python(), QStringList{QStringLiteral(XLS_READBACK_SCRIPT), mode, xlsFile} + extra,
                        kPythonTimeoutMs);
    if (!result.ok)
        return result;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(result.output.toUtf8(), &parseError);
    if (!document.isObject()) {
        result.ok = false;
        result.error = QStringLiteral("unreadable answer: ") + parseError.errorString();
        return result;
    }
    result.json = document.object();
    return result;
}

// error must point to a string and is written only on failure. An empty result alone does not tell
// a failure from an empty stream, so pass an empty string and look at it afterwards.
QByteArray workbookStream(const QString &xlsFile, QString *error)
{
    // The directory and the extracted copy go away with this object, so the bytes are read before
    // returning.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Workbook.bin"));
    const Result result = readBack(QStringLiteral("stream"), xlsFile, {copy});
    if (!result.ok) {
        *error = result.error;
        return {};
    }
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return file.readAll();
}

QList<BiffRecord> biffRecords(const QByteArray &stream)
{
    QList<BiffRecord> records;
    qint64 pos = 0;
    // Each record starts with four bytes, type and body size, both little-endian. One to three
    // bytes left over at the end are ignored.
    while (pos + 4 <= stream.size()) {
        const auto type = qFromLittleEndian<uint16_t>(stream.constData() + pos);
        const auto size = qFromLittleEndian<uint16_t>(stream.constData() + pos + 2);
        records.append({type, pos, stream.mid(pos + 4, size)});
        pos += 4 + size;
        // Every substream ends in an EOF record (0x000A), so one followed by other bytes is not
        // the last. The test also holds when nothing at all follows.
        if (type == 0x000A && std::all_of(stream.cbegin() + pos, stream.cend(), [](char c) { return c == 0; }))
            break;
    }
    return records;
}

Result convertWithOffice(const QString &xlsFile, const QString &filter, const QString &outDir)
{
    // A profile of its own, so conversions running at once do not meet.
    QTemporaryDir profile;
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), filter,
        QStringLiteral("--outdir"), outDir, xlsFile};
    Result result = run(QStandardPaths::findExecutable(QStringLiteral("soffice")), arguments, kOfficeTimeoutMs);
    if (!result.ok)
        return result;
    // A zero exit code is not enough: the word "error" on standard error, in any letter case,
    // fails the conversion too.
    if (result.error.contains(QStringLiteral("Error"), Qt::CaseInsensitive)) {
        result.ok = false;
        return result;
    }
    const QString extension = filter.section(u':', 0, 0);
    // completeBaseName drops only the last suffix: "book.v1.xls" with the filter "csv:..." gives
    // "book.v1.csv" in outDir.
    result.output = QDir(outDir).filePath(QFileInfo(xlsFile).completeBaseName() + u'.' + extension);
    return result;
}

Result pdfText(const QString &pdfFile)
{
    // The dash sends the text to standard output, so here output holds the text itself and not a
    // path.
    return run(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
               {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")}, kPythonTimeoutMs);
}

} // namespace XlsReaders
