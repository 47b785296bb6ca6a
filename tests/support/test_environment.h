#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <clocale>

// Every test process, and every program a test starts, runs in dry-run mode with a UTF-8 locale;
// a program built with the sanitizers ignores leaks inside system libraries.
inline void prepareTestEnvironment() {
    qputenv("QUELMAR_DRY_RUN", QByteArray("1"));
    qputenv("LC_ALL", QByteArray("C.UTF-8"));
    std::setlocale(LC_ALL, "C.UTF-8");
    if (!qEnvironmentVariableIsSet("LSAN_OPTIONS")) {
        qputenv("LSAN_OPTIONS", QByteArray("suppressions=" QUELMAR_LSAN_SUPPRESSIONS));
    }
}

// The same suppressions for the test process itself, which read its options before main().
extern "C" inline const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}
