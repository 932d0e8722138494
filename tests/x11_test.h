#pragma once

// For the tests named tst_*_x11, which ctest runs on the xcb platform: they need an X server,
// which make test starts with xvfb-run. Without one the xcb platform cannot even start, so such
// a test starts offscreen instead and skips, saying why.

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

#define NEXPO_SKIP_WITHOUT_X_SERVER()                                                                        \
    do {                                                                                                     \
        if (qEnvironmentVariableIsEmpty("DISPLAY"))                                                          \
            QSKIP("needs an X server: run under xvfb-run");                                                  \
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))                                        \
            QSKIP("needs the xcb platform: QT_QPA_PLATFORM=xcb");                                            \
    } while (false)

#define NEXPO_X11_TEST_MAIN(TestObject)                                                                      \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("DISPLAY"))                                                          \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        QApplication application(argc, argv);                                                                \
        TestObject test;                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
