/*
 * Asks the native side for the device's navigation mode over a channel and keeps the answer in a
 * service, with threeButton as the fallback. NavigationModeService::setup builds a
 * NavigationModeAPI on the given registry, then awaits init, which makes the one query, logs the
 * result and stores it for mode(). The API turns each kind of bad reply into a PlatformException,
 * and init catches these so that setup still completes.
 */
#include "bedrock/services/navigation_mode_service.h"

#include "bedrock/async/spawn.h"
#include "bedrock/channels/channel_registry.h"
#include "bedrock/services/logger_service.h"

namespace bedrock {

namespace {
const QString tag = QStringLiteral("Navigation Mode Service");
}

// Gives the name used in log lines. threeButton, and any value outside the enum, falls through to
// the final return.
QString navigationModeName(NavigationMode mode) {
    switch (mode) {
    case NavigationMode::twoButton:
        return QStringLiteral("twoButton");
    case NavigationMode::gesture:
        return QStringLiteral("gesture");
    case NavigationMode::threeButton:
        break;
    }
    return QStringLiteral("threeButton");
}

NavigationModeAPI::NavigationModeAPI(ChannelRegistry& channels, QString suffix)
    : _channels(channels)
    , _suffix(std::move(suffix)) {}

// The base name plus an optional suffix. For example, suffix "x" yields channelPrefix +
// ".bedrock.NavigationModeAPI.getNavigationMode.x", and an empty suffix adds nothing.
QString NavigationModeAPI::channelName() const {
    QString name = channelPrefix + QStringLiteral(".bedrock.NavigationModeAPI.getNavigationMode");
    if (!_suffix.isEmpty()) {
        name += QLatin1Char('.') + _suffix;
    }
    return name;
}

QCoro::Task<NavigationMode> NavigationModeAPI::getNavigationMode() {
    const QString channel = channelName();
    // An empty optional means nothing answered on the channel. This differs from a reply that
    // carries an error.
    const std::optional<QVariantList> reply = co_await _channels.send(channel, {});
    if (!reply) {
        throw PlatformException(QStringLiteral("channel-error"),
                                QStringLiteral("Unable to establish connection on channel: \"") + channel +
                                    QStringLiteral("\"."));
    }
    // A reply with more than one element is read as an error: code, message and details at indexes
    // 0, 1 and 2. A missing index reads as an empty QVariant.
    if (reply->size() > 1) {
        throw PlatformException(reply->value(0).toString(), reply->value(1).toString(), reply->value(2));
    }
    if (reply->isEmpty() || reply->first().isNull()) {
        throw PlatformException(
            QStringLiteral("null-error"),
            QStringLiteral("Host platform returned null value for non-null return value."));
    }
    // The integer follows the declaration order of NavigationMode: 0 is threeButton, 1 is
    // twoButton and 2 is gesture.
    co_return static_cast<NavigationMode>(reply->first().toInt());
}

NavigationModeService::NavigationModeService(LoggerService& logger, std::unique_ptr<NavigationModeAPI> api)
    : _logger(logger)
    , _api(std::move(api)) {}

QCoro::Task<std::shared_ptr<NavigationModeService>> NavigationModeService::setup(LoggerService& logger,
                                                                                 ChannelRegistry& channels) {
    auto service =
        std::make_shared<NavigationModeService>(logger, std::make_unique<NavigationModeAPI>(channels));
    co_await service->init();
    co_return service;
}

// Errors from the query are logged and not rethrown, so awaiting setup completes even when the
// native side gives no answer.
QCoro::Task<> NavigationModeService::init() {
    try {
        _mode = co_await _api->getNavigationMode();
        _logger.log(QStringLiteral("Navigation mode: ") + navigationModeName(_mode), tag);
    } catch (...) {
        _logger.log(QStringLiteral("Error detecting navigation mode: ") +
                        describeError(std::current_exception()),
                    tag);
        _mode = NavigationMode::threeButton;
    }
    _logger.log(QStringLiteral("✅ Navigation Mode Service initialized"), tag);
}

} // namespace bedrock
