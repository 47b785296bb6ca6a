/*
 * Runs the gtest suite: prepares the test environment, raises the Unix open-file limit, creates a
 * Qt core application, points assets at the build tree, then runs every registered test.
 */
#include "test_environment.h"

#include "bedrock/config/assets.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

int main(int argc, char** argv) {
    prepareTestEnvironment();
#ifdef Q_OS_UNIX
    // Flood tests hold hundreds of sockets on both ends of loopback.
    rlimit files{};
    // The soft limit is raised to the hard limit only when the query succeeds and is below it; a
    // failing setrlimit is ignored.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
#endif
    QCoreApplication app(argc, argv);
    bedrock::setAssetsRoot(QString::fromUtf8(QUELMAR_BUILD_TREE_ASSETS));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
