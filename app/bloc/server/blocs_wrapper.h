#pragma once

#include <QObject>

#include <memory>

namespace bedrock {
class ServiceLocator;
}

namespace quelmar {

class ServerBloc;
class SettingsBloc;

// Creates the two state holders on first use and keeps them for the screens below it.
class BlocsWrapper : public QObject {
    Q_OBJECT
public:
    // `initialPort` is the port this run starts with: --port when given, else the stored one.
    BlocsWrapper(bedrock::ServiceLocator& locator, bool startMinimized, int initialPort,
                 QObject* parent = nullptr);
    ~BlocsWrapper() override;

    SettingsBloc& settingsBloc();
    ServerBloc& serverBloc();

private:
    bedrock::ServiceLocator& _locator;
    bool _startMinimized;
    int _initialPort;
    std::unique_ptr<SettingsBloc> _settingsBloc;
    std::unique_ptr<ServerBloc> _serverBloc;
};

} // namespace quelmar
