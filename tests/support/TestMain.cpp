// main() of the programs that hold several test classes.
#include "tests/support/TestMain.h"

#include <QFileInfo>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, NkTestRun> &registry()
{
    static std::map<std::string, NkTestRun> tests;
    return tests;
}

} // namespace

bool nkRegisterTest(const char *sourceFile, NkTestRun run)
{
    registry()[QFileInfo(QString::fromUtf8(sourceFile)).completeBaseName().toStdString()] = run;
    return true;
}

int main(int argc, char **argv)
{
    const auto found = argc > 1 ? registry().find(argv[1]) : registry().end();
    if (found == registry().end()) {
        std::fprintf(stderr, "usage: %s <test> [QtTest options]\ntests:\n", argv[0]);
        for (const auto &[name, run] : registry())
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // QtTest reads the options that follow the test's name.
    std::vector<char *> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return found->second(int(arguments.size()) - 1, arguments.data());
}
