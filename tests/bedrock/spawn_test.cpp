#include "bedrock/async/spawn.h"

#include <QCoro/QCoroTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

QCoro::Task<int> failAfterAWhile() {
    co_await QCoro::sleepFor(10ms);
    throw std::runtime_error("socket handler broke");
}

TEST(Spawn, ErrorsEscapingADetachedTaskReachTheSink) {
    QStringList errors;
    bedrock::setUnhandledErrorSink([&](const QString& error, const QString&) { errors << error; });
    bedrock::spawn(failAfterAWhile());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 2000));
    EXPECT_EQ(errors, QStringList{QStringLiteral("socket handler broke")});
    bedrock::setUnhandledErrorSink({});
}

} // namespace
