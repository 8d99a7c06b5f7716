#pragma once

// The tests of a folder are one program, compiled and linked once for them all; its first argument
// names the test to run, the rest go to Qt Test as usual (`tests_app_widgets test_mainWindow -v2`).
// A test ends with one of the macros below where a Qt Test ends with QTEST_MAIN and its kin; each
// runs its test class in the application Qt's macro of the same name makes, and the test's name is
// its file's.

#include <QTest>

namespace testMain {

using Run = int (*)(int argc, char **argv);

// Adds the test of source file `file` (its name without folder and suffix is the test's); returns
// true, so that a static initialiser can call it.
bool Register(const char *file, Run run);

} // namespace testMain

#define TESSELLOR_TEST_WITH(TestObject, ...)                                                       \
    static int Run##TestObject(int argc, char **argv)                                              \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] static const bool Registered##TestObject =                                    \
        testMain::Register(__FILE__, Run##TestObject);

// QApplication in a widget tests' program, QGuiApplication in the others.
#define TESSELLOR_TEST_MAIN(TestObject) TESSELLOR_TEST_WITH(TestObject, QTEST_MAIN_SETUP())
#define TESSELLOR_TEST_GUILESS_MAIN(TestObject)                                                    \
    TESSELLOR_TEST_WITH(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define TESSELLOR_TEST_APPLESS_MAIN(TestObject) TESSELLOR_TEST_WITH(TestObject)
