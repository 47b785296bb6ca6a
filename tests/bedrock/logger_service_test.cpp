#include "fakes.h"
#include "run_task.h"

#include "bedrock/services/logger_service.h"

#include <QDateTime>
#include <gtest/gtest.h>

using bedrock::LoggerService;
using bedrock::LogLevel;
using bedrock::LogRecord;

namespace {

std::chrono::system_clock::time_point localTime(int y, int mo, int d, int h, int mi, int s, int ms,
                                                int us = 0) {
    const QDateTime when(QDate(y, mo, d), QTime(h, mi, s, ms));
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(when.toMSecsSinceEpoch()) +
                                                 std::chrono::microseconds(us));
}

const QString esc = QStringLiteral("\x1b");

TEST(LoggerService, ComposesTheLineByteForByte) {
    const LogRecord record{localTime(2025, 1, 31, 9, 15, 2, 417), "Logger Service", LogLevel::success,
                           QStringLiteral("✅ Logger Service initialized")};
    EXPECT_EQ(LoggerService::composeLine(record),
              esc + "[1m" + esc + "[32m[2025-01-31T09:15:02.417][Logger Service][SUCCESS]" + esc + "[0m " +
                  QStringLiteral("✅ Logger Service initialized") + esc + "[0m");
}

struct LevelCase {
    LogLevel level;
    const char* colour;
    const char* name;
};

TEST(LoggerService, ColourAndNameFollowTheLevel) {
    const LevelCase cases[] = {{LogLevel::info, "[34m", "INFO"},
                               {LogLevel::success, "[32m", "SUCCESS"},
                               {LogLevel::warning, "[33m", "WARNING"},
                               {LogLevel::error, "[31m", "ERROR"},
                               {LogLevel::debug, "[36m", "DEBUG"}};
    for (const auto& c : cases) {
        const QString line =
            LoggerService::composeLine({localTime(2025, 1, 1, 0, 0, 0, 0), "t", c.level, "m"});
        EXPECT_TRUE(line.startsWith(esc + "[1m" + esc + c.colour)) << c.name;
        EXPECT_TRUE(line.contains(QStringLiteral("][t][%1]").arg(QString::fromLatin1(c.name)))) << c.name;
    }
}

TEST(LoggerService, EmptyTagAndMessageKeepTheirPlaces) {
    const QString line =
        LoggerService::composeLine({localTime(2025, 1, 1, 0, 0, 0, 5), "", LogLevel::info, ""});
    EXPECT_TRUE(line.contains("[2025-01-01T00:00:00.005][][INFO]"));
    EXPECT_TRUE(line.endsWith(esc + "[0m " + esc + "[0m"));
}

TEST(LoggerService, MicrosecondsAppearOnlyWhenNotZero) {
    EXPECT_EQ(LoggerService::formatTimestamp(localTime(2025, 6, 7, 23, 59, 59, 999)),
              "2025-06-07T23:59:59.999");
    EXPECT_EQ(LoggerService::formatTimestamp(localTime(2025, 6, 7, 23, 59, 59, 999, 42)),
              "2025-06-07T23:59:59.999042");
}

TEST(LoggerService, LogDefaultsToInfoAndKeepsMultilineMessagesWhole) {
    LoggerService logger;
    testsupport::LogCapture capture(logger);
    logger.log("first\n  at frame 1\n  at frame 2", "Tag");
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].level, LogLevel::info);
    EXPECT_EQ(capture.records[0].message, "first\n  at frame 1\n  at frame 2");
    EXPECT_TRUE(LoggerService::composeLine(capture.records[0]).contains("][Tag][INFO]"));
}

TEST(LoggerService, InitLogsItsSuccessLine) {
    LoggerService logger;
    testsupport::LogCapture capture(logger);
    testsupport::runTask(logger.init());
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].tag, "Logger Service");
    EXPECT_EQ(capture.records[0].level, LogLevel::success);
    EXPECT_EQ(capture.records[0].message, QStringLiteral("✅ Logger Service initialized"));
}

TEST(LoggerService, WithoutASinkNothingIsWritten) {
    LoggerService logger;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logger.log("quiet", "Tag", LogLevel::error);
    EXPECT_TRUE(testing::internal::GetCapturedStdout().empty());
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
}

} // namespace
