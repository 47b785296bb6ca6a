/*
 * Tests the text of an error report and where unhandled errors go. AppErrorInfo::collect joins
 * system facts into key-value lines, and adds an App locale line only when a locale argument is
 * given. ErrorHandler is a process-wide singleton that prints to stdout until a logger is attached
 * and logs instead once one is. The tests detach the logger again before it goes out of scope.
 */
#include "fakes.h"

#include "core/error/app_error_info.h"
#include "core/error/error_handler.h"
#include "services/update_service.h"

#include <gtest/gtest.h>

using namespace quelmar;

namespace {

// Fixed facts make the report reproducible: a UTC timestamp with milliseconds, the product
// version, platform, Qt version, device locale and the dark-theme flag.
SystemFacts facts(bool dark) {
    return {QDateTime(QDate(2025, 1, 31), QTime(9, 15, 2, 417), Qt::UTC),
            productVersion(),
            "linux Debian 12",
            "Qt: 6.4.2",
            "en_US",
            dark};
}

TEST(AppErrorInfo, SevenLinesWithoutAContextEightWithOne) {
    // std::nullopt leaves out the locale line, giving seven newline-terminated lines, and the
    // timestamp is printed in ISO form with milliseconds and a Z suffix.
    const QString report = AppErrorInfo::collect("boom", std::nullopt, facts(false));
    EXPECT_EQ(report, "Timestamp: 2025-01-31T09:15:02.417Z\n"
                      "Version: " QUELMAR_VERSION "\n"
                      "Platform: linux Debian 12\n"
                      "Qt: 6.4.2\n"
                      "Device locale: en_US\n"
                      "Theme: light\n"
                      "Error: boom\n");
    // A locale adds an eighth line, placed between Theme and Error.
    const QString withLocale = AppErrorInfo::collect("boom", QString("es"), facts(true));
    EXPECT_EQ(withLocale.count('\n'), 8);
    EXPECT_TRUE(withLocale.contains("\nTheme: dark\nApp locale: es\nError: boom\n"));
    // An empty locale string still produces the line, reading "unknown". The calls without facts
    // use the live system, so only fixed parts are checked.
    EXPECT_TRUE(AppErrorInfo::collect("boom", QString()).contains("\nApp locale: unknown\n"));
    EXPECT_TRUE(AppErrorInfo::collect("boom").startsWith("Timestamp: "));
}

TEST(ErrorHandler, PrintsUntilTheLoggerIsAttached) {
    ErrorHandler& handler = ErrorHandler::instance();
    testing::internal::CaptureStdout();
    handler.handleError("early failure", "at start");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "❌ Unhandled error: early failure\nat start\n");

    bedrock::LoggerService logger;
    testsupport::LogCapture log(logger);
    handler.setLogger(&logger);
    testing::internal::CaptureStdout();
    handler.handleError("late failure", "at run");
    EXPECT_TRUE(testing::internal::GetCapturedStdout().empty());
    // Detaching restores stdout printing for the following test and leaves the singleton with no
    // reference to this local logger.
    handler.setLogger(nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, QStringLiteral("❌ Unhandled error: late failure\nat run"));
    EXPECT_EQ(log.records[0].tag, "ErrorHandler");
    EXPECT_EQ(log.records[0].level, bedrock::LogLevel::error);
}

TEST(ErrorHandler, AnErrorWithoutTraceSaysSo) {
    testing::internal::CaptureStdout();
    // An empty trace is replaced by a placeholder line; the stdout expectation relies on no logger
    // being attached at this point.
    ErrorHandler::instance().handleError("escaped a timer", QString());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "❌ Unhandled error: escaped a timer\n(no stack trace available)\n");
}

} // namespace
