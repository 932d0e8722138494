#pragma once

// For the tests named tst_*_x11, which ctest runs on the xcb platform: they need an X server,
// which make test starts with xvfb-run. Without one the xcb platform cannot even start, so such
// a test starts offscreen instead and skips, saying why. A test that skipped exits with the code
// that ctest reports as skipped (SKIP_RETURN_CODE in tests/CMakeLists.txt), never as passed.

#include "testutils.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

inline bool &x11_test_skipped()
{
    static bool skipped = false;
    return skipped;
}

// QSKIP returns from the function it stands in: a macro, so that it returns from the test's.
#define NEXPO_SKIP_X11_TEST(reason)                                                                          \
    do {                                                                                                     \
        x11_test_skipped() = true;                                                                           \
        QSKIP(reason);                                                                                       \
    } while (false)

#define NEXPO_SKIP_WITHOUT_X_SERVER()                                                                        \
    do {                                                                                                     \
        if (qEnvironmentVariableIsEmpty("DISPLAY"))                                                          \
            NEXPO_SKIP_X11_TEST("needs an X server: run under xvfb-run");                                    \
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))                                        \
            NEXPO_SKIP_X11_TEST("needs the xcb platform: QT_QPA_PLATFORM=xcb");                              \
    } while (false)

#define NEXPO_X11_TEST_MAIN(TestObject)                                                                      \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("DISPLAY"))                                                          \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        QApplication application(argc, argv);                                                                \
        TestObject test;                                                                                     \
        const int failures = QTest::qExec(&test, argc, argv);                                                \
        return failures == 0 && x11_test_skipped() ? skipped_test_exit_code : failures;                      \
    }
