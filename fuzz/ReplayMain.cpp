// Runs an entry point over its kept corpus (or the files and folders given),
// so every compiler replays what once failed.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

// Supplied by the entry point this main is linked with; C linkage makes the two names match.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

void replay(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        // Status 2 marks an unreadable file, apart from the 1 that main returns when nothing was
        // replayed.
        std::exit(2);
    }
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QStringList paths;
    for (int i = 1; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);
    if (paths.isEmpty())
        paths << QStringLiteral(MERKAN_FUZZ_CORPUS);
    int count = 0;
    for (const QString &path : paths) {
        if (!QFileInfo(path).isDir()) {
            replay(path);
            ++count;
            continue;
        }
        QStringList files;
        // Takes the files directly in the folder and does not go down into subfolders.
        for (QDirIterator it(path, QDir::Files); it.hasNext();)
            files << it.next();
        // A folder lists its files in no fixed order; sorting makes a replay repeatable.
        files.sort();
        for (const QString &file : files) {
            replay(file);
            ++count;
        }
    }
    std::printf("%d inputs replayed\n", count);
    // An empty corpus counts as a failure, so a wrong path cannot pass for a good run.
    return count > 0 ? 0 : 1;
}
