#pragma once

#include <QString>

#include <optional>

namespace bedrock {

struct FirebaseOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    friend bool operator==(const FirebaseOptions&, const FirebaseOptions&) = default;
};

class FirebaseOptionsProvider {
public:
    virtual ~FirebaseOptionsProvider() = default;
    virtual FirebaseOptions options() const = 0;
};

// The local stand-in for the cloud vendor's client: it checks the options and records the default
// application. It sends nothing anywhere.
class CloudApp {
public:
    // Throws std::invalid_argument naming every option that is missing or malformed.
    static void initializeDefault(const FirebaseOptions& options);
    static std::optional<FirebaseOptions> defaultApp();
    static void resetForTests();
};

} // namespace bedrock
