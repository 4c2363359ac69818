// Writes version-only stand-ins of the suite's programs into a suite folder:
// tiny program files that carry nothing but a version resource with each
// program's lowest working version, so that the administration centre can be
// tried without the suite. A file that already stands there is left alone.
//   merkan-stand-ins <suite folder>
#include "core/files/SuitePrograms.h"
#include "tools/PeImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: merkan-stand-ins <suite folder>\n");
        return 2;
    }
    const QDir suite(QFile::decodeName(argv[1]));
    int failures = 0;
    for (const NkSuiteProgram &program : NkSuitePrograms::SurumKontrolu) {
        const QString path = suite.filePath(QString::fromUtf8(program.klasor) + u'/' + QString::fromUtf8(program.dosya));
        if (QFileInfo::exists(path)) {
            std::printf("kept %s\n", qPrintable(path));
            continue;
        }
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::NewOnly)
            || file.write(nkProgramFileWithVersion(QString::fromUtf8(program.enDusukSurum))) < 0 || !file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        std::printf("wrote %s (version %s)\n", qPrintable(path), program.enDusukSurum);
    }
    return failures == 0 ? 0 : 1;
}
