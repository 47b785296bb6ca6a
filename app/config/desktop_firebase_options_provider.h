#pragma once

#include "cloud/cloud_app.h"
#include "config/deployment_config.h"

namespace quelmar {

// The cloud options of the deployment's web application.
class DesktopFirebaseOptionsProvider final : public bedrock::FirebaseOptionsProvider {
public:
    explicit DesktopFirebaseOptionsProvider(CloudOptions options)
        : _options(std::move(options)) {}

    bedrock::FirebaseOptions options() const override {
        return {_options.apiKey,     _options.appId,         _options.messagingSenderId, _options.projectId,
                _options.authDomain, _options.storageBucket, _options.measurementId};
    }

private:
    CloudOptions _options;
};

} // namespace quelmar
