/*
 * Checks that LogEntry shows the time of day as zero-padded HH:mm:ss with milliseconds dropped,
 * and that an entry equals only itself or its copies.
 */
#include "models/log_entry.h"

#include <gtest/gtest.h>

using quelmar::LogEntry;

namespace {

TEST(LogEntry, FormattedTimeIsTheLocalTimeOfDay) {
    const struct {
        QTime time;
        const char* expected;
    } cases[] = {
        {QTime(9, 5, 3, 999), "09:05:03"}, {QTime(23, 59, 59), "23:59:59"}, {QTime(0, 0, 0), "00:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LogEntry(QDateTime(QDate(2025, 3, 1), c.time), "m").formattedTime(), c.expected);
    }
}

TEST(LogEntry, EqualOnlyToItself) {
    const QDateTime when(QDate(2025, 3, 1), QTime(12, 0));
    const LogEntry a(when, "same");
    const LogEntry b(when, "same");
    const LogEntry copy = a;
    EXPECT_EQ(a, copy);
    // b has the same time and text as a yet compares unequal, so each constructed entry has its
    // own identity, and copying keeps it.
    EXPECT_FALSE(a == b);
}

} // namespace
