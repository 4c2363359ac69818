#pragma once
#include <QTest>

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

// The test classes of one folder share one program, so that it is built and
// linked once; ctest still runs each class on its own:
//   <program> <test> [QtTest options...]
// <test> is the name of the class's source file without its extension. The
// program's main() comes from merkan_testmain.

using NkTestRun = int (*)(int argc, char **argv);

// Records the test of a source file (__FILE__); true.
bool nkRegisterTest(const char *sourceFile, NkTestRun run);

template <class Application, class TestObject>
int nkRunTest(int argc, char **argv)
{
    Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

// The application QTEST_MAIN would make for this source file.
#if defined(QT_WIDGETS_LIB)
using NkTestMainApplication = QApplication;
#elif defined(QT_GUI_LIB)
using NkTestMainApplication = QGuiApplication;
#else
using NkTestMainApplication = QCoreApplication;
#endif

// In place of QTEST_MAIN and QTEST_GUILESS_MAIN; a name of its own in each
// use, since a unity build compiles several test sources as one.
#define NK_TEST_JOIN2(a, b) a##b
#define NK_TEST_JOIN(a, b) NK_TEST_JOIN2(a, b)
#define MERKAN_TEST_MAIN(TestObject)                                                                                  \
    static const bool NK_TEST_JOIN(nkTestRegistered, __COUNTER__) =                                                   \
        nkRegisterTest(__FILE__, &nkRunTest<NkTestMainApplication, TestObject>);
#define MERKAN_TEST_GUILESS_MAIN(TestObject)                                                                          \
    static const bool NK_TEST_JOIN(nkTestRegistered, __COUNTER__) =                                                   \
        nkRegisterTest(__FILE__, &nkRunTest<QCoreApplication, TestObject>);
