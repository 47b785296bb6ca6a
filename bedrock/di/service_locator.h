#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace bedrock {

// One instance per type for the whole process: ready instances, lazy ones made on first lookup,
// and asynchronous ones made (and awaited) while registering.
class ServiceLocator {
public:
    static ServiceLocator& instance();

    template <typename T> void registerSingleton(std::shared_ptr<T> service) {
        _entries[typeid(T)] = Entry{std::move(service), {}};
        _order.push_back(typeid(T));
    }

    template <typename T> void registerLazySingleton(std::function<std::shared_ptr<T>()> factory) {
        _entries[typeid(T)] =
            Entry{{}, [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); }};
        _order.push_back(typeid(T));
    }

    template <typename T>
    QCoro::Task<> registerSingletonAsync(std::function<QCoro::Task<std::shared_ptr<T>>()> factory) {
        std::shared_ptr<T> service = co_await factory();
        registerSingleton<T>(std::move(service));
    }

    // Throws std::logic_error for a type nobody registered.
    template <typename T> T& get() {
        const auto found = _entries.find(typeid(T));
        if (found == _entries.end()) {
            throw std::logic_error(std::string("No service registered for ") + typeid(T).name());
        }
        Entry& entry = found->second;
        if (!entry.instance) {
            entry.instance = entry.factory();
        }
        return *static_cast<T*>(entry.instance.get());
    }

    template <typename T> bool isRegistered() const { return _entries.contains(typeid(T)); }
    // Whether the instance exists already (a lazy one only after its first lookup).
    template <typename T> bool isCreated() const {
        const auto found = _entries.find(typeid(T));
        return found != _entries.end() && found->second.instance != nullptr;
    }

    // Forgets every service, newest first (tests start from an empty registry).
    void reset();

private:
    struct Entry {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
    };

    std::unordered_map<std::type_index, Entry> _entries;
    std::vector<std::type_index> _order;
};

} // namespace bedrock
