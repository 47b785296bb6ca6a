#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace bedrock {

class ChannelRegistry;
class LoggerService;

enum class NavigationMode { threeButton, twoButton, gesture };

QString navigationModeName(NavigationMode mode);

// Asks native code for the device's navigation mode over a named channel.
class NavigationModeAPI {
public:
    explicit NavigationModeAPI(ChannelRegistry& channels, QString suffix = {});

    QString channelName() const;
    // Throws PlatformException when nothing answers or the answer is an error.
    QCoro::Task<NavigationMode> getNavigationMode();

private:
    ChannelRegistry& _channels;
    QString _suffix;
};

class NavigationModeService {
public:
    NavigationModeService(LoggerService& logger, std::unique_ptr<NavigationModeAPI> api);

    // Creates the service and runs its init.
    static QCoro::Task<std::shared_ptr<NavigationModeService>> setup(LoggerService& logger,
                                                                     ChannelRegistry& channels);

    QCoro::Task<> init();
    NavigationMode mode() const { return _mode; }

private:
    LoggerService& _logger;
    NavigationMode _mode = NavigationMode::threeButton;
    std::unique_ptr<NavigationModeAPI> _api;
};

} // namespace bedrock
