/*
 * Supplies the one shared locator and empties it on request.
 */
#include "bedrock/di/service_locator.h"

namespace bedrock {

ServiceLocator& ServiceLocator::instance() {
    static ServiceLocator locator;
    return locator;
}

// Drops held instances in reverse registration order, then clears both the map and the order list.
void ServiceLocator::reset() {
    for (auto type = _order.rbegin(); type != _order.rend(); ++type) {
        const auto found = _entries.find(*type);
        if (found != _entries.end()) {
            found->second.instance.reset();
        }
    }
    _entries.clear();
    _order.clear();
}

} // namespace bedrock
