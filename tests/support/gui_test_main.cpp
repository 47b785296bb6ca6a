/*
 * Starts the GUI test run: prepares the environment, makes an offscreen widget application with a
 * fixed style, font and assets folder, then runs every Google Test.
 */
#include "test_environment.h"

#include "bedrock/config/assets.h"
#include "bedrock/theme/app_theme.h"

#include <QApplication>
#include <QStyleFactory>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    prepareTestEnvironment();
    // Widget tests never need a screen, not even to be listed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(bedrock::AppTheme::font(bedrock::TextStyle::bodyMedium));
    bedrock::setAssetsRoot(QString::fromUtf8(QUELMAR_BUILD_TREE_ASSETS));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
