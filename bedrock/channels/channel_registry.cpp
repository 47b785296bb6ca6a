/*
 * Keeps the process-wide table of named channel handlers and formats channel failures as exception
 * text. send answers synchronously from whichever handler is registered when it runs. Setting a
 * handler for an existing name replaces the old one.
 */
#include "bedrock/channels/channel_registry.h"

namespace bedrock {

ChannelRegistry& ChannelRegistry::instance() {
    static ChannelRegistry registry;
    return registry;
}

void ChannelRegistry::setHandler(const QString& channel, Handler handler) {
    _handlers.insert(channel, std::move(handler));
}

void ChannelRegistry::removeHandler(const QString& channel) {
    _handlers.remove(channel);
}

QCoro::Task<std::optional<QVariantList>> ChannelRegistry::send(QString channel, QVariantList request) {
    const auto found = _handlers.constFind(channel);
    if (found == _handlers.constEnd()) {
        co_return std::nullopt;
    }
    co_return found.value()(request);
}

PlatformException::PlatformException(QString code_, QString message_, QVariant details_)
    : code(std::move(code_))
    , message(std::move(message_))
    , details(std::move(details_)) {
    const QString detailsText = details.isNull() ? QStringLiteral("null") : details.toString();
    // what() must return a pointer that stays valid, so the UTF-8 text is built once and kept in
    // _text. Null details print as null.
    _text = QStringLiteral("PlatformException(%1, %2, %3)").arg(code, message, detailsText).toUtf8();
}

} // namespace bedrock
