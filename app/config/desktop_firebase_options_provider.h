#pragma once

#include "bedrock/cloud/cloud_app.h"
#include "config/deployment_config.h"

namespace quelmar {

// The cloud options of the deployment's web application.
class DesktopFirebaseOptionsProvider final : public bedrock::FirebaseOptionsProvider {
public:
    explicit DesktopFirebaseOptionsProvider(bedrock::FirebaseOptions options)
        : _options(std::move(options)) {}

    bedrock::FirebaseOptions options() const override { return _options; }

private:
    bedrock::FirebaseOptions _options;
};

} // namespace quelmar
