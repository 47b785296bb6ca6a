/*
 * Answers network questions on Windows by running PowerShell scripts through the ProcessRunner and
 * reading their standard output. activeInternetIp runs a route script that walks the default IPv4
 * routes and prints one usable address. macAddress runs a script built for one address and checks
 * its output with normaliseMacAddress. Both coroutines turn every failure into std::nullopt, and
 * only the route lookup logs it. The backend keeps references to the logger and the runner, so
 * both must outlive it.
 */
#include "services/network_backend.h"

#include "bedrock/async/spawn.h"
#include "bedrock/services/logger_service.h"
#include "platform/process_runner.h"

#include <QRegularExpression>

namespace quelmar {

namespace {
const QString tag = QStringLiteral("NetworkInfoService");

class WindowsNetworkBackend final : public NetworkBackend {
public:
    WindowsNetworkBackend(bedrock::LoggerService& logger, ProcessRunner& runner)
        : _logger(logger)
        , _runner(runner) {}

    QCoro::Task<std::optional<QString>> activeInternetIp() override {
        try {
            // A process that never started has no exit code to check, so it is turned into an
            // exception and logged by the catch below as a warning.
            const ProcessResult result = co_await runPowerShell(windowsActiveRouteScript());
            if (!result.started) {
                throw std::runtime_error(result.error.toStdString());
            }
            const QString text = result.standardOutput.trimmed();
            if (result.exitCode == 0 && !text.isEmpty() && !text.startsWith(QStringLiteral("169.254"))) {
                _logger.log(QStringLiteral("🌐 Internet active on: ") + text, tag);
                co_return text;
            }
        } catch (...) {
            _logger.log(QStringLiteral("⚠️ Windows route detection failed: ") +
                            bedrock::describeError(std::current_exception()),
                        tag, bedrock::LogLevel::warning);
        }
        // Reached on a failed start, a non-zero exit, empty output or a 169.254 address.
        co_return std::nullopt;
    }

    QCoro::Task<std::optional<QString>> macAddress(const QString& ip) override {
        try {
            const ProcessResult result = co_await runPowerShell(windowsMacScript(ip));
            // Errors here are swallowed without logging. Output that is not exactly one valid
            // address also ends as nullopt, through normaliseMacAddress.
            if (result.started && result.exitCode == 0) {
                co_return normaliseMacAddress(result.standardOutput);
            }
        } catch (...) {
        }
        co_return std::nullopt;
    }

private:
    // -NoProfile keeps the user's profile scripts from running first, and the whole script goes in
    // as the single -Command argument.
    QCoro::Task<ProcessResult> runPowerShell(const QString& script) {
        return _runner.run(QStringLiteral("powershell"),
                           {QStringLiteral("-NoProfile"), QStringLiteral("-Command"), script});
    }

    bedrock::LoggerService& _logger;
    ProcessRunner& _runner;
};
} // namespace

// Routes are sorted by RouteMetric, so the lowest-metric default route is tried first. Its adapter
// must be Up and Connected, and only its first IPv4 address is taken. The break stops the loop
// after one line of output.
QString windowsActiveRouteScript() {
    return QStringLiteral(
        "$routes = Get-NetRoute -DestinationPrefix '0.0.0.0/0' -ErrorAction SilentlyContinue | Sort-Object "
        "RouteMetric\n"
        "foreach ($route in $routes) {\n"
        "    $adapter = Get-NetAdapter -InterfaceIndex $route.InterfaceIndex -ErrorAction SilentlyContinue\n"
        "    if ($adapter -and $adapter.Status -eq 'Up' -and $adapter.MediaConnectionState -eq 'Connected') "
        "{\n"
        "        $ip = (Get-NetIPAddress -InterfaceIndex $route.InterfaceIndex -AddressFamily IPv4 "
        "-ErrorAction "
        "SilentlyContinue).IPAddress | Select-Object -First 1\n"
        "        if ($ip -and $ip -notmatch '^169\\.254') {\n"
        "            Write-Output $ip\n"
        "            break\n"
        "        }\n"
        "    }\n"
        "}\n");
}

// The address is spliced between the two literals as a single-quoted PowerShell string. Only
// adapters that are physical, up and not virtual are searched. The MAC of the first adapter
// holding exactly that IPv4 address is written, and the return stops the search.
QString windowsMacScript(const QString& ip) {
    const QString first = QStringLiteral("$adapters = Get-NetAdapter -Physical -ErrorAction SilentlyContinue "
                                         "| Where-Object { $_.Status -eq 'Up' "
                                         "-and $_.Virtual -eq $false }\n"
                                         "foreach ($adapter in $adapters) {\n"
                                         "    $ips = (Get-NetIPAddress -InterfaceIndex "
                                         "$adapter.InterfaceIndex -AddressFamily IPv4 -ErrorAction "
                                         "SilentlyContinue).IPAddress\n"
                                         "    foreach ($ip in $ips) {\n"
                                         "        if ($ip ");
    const QString second = QStringLiteral(") {\n"
                                          "            Write-Output $adapter.MacAddress\n"
                                          "            return\n"
                                          "        }\n"
                                          "    }\n"
                                          "}\n");
    return first + QStringLiteral("-eq '") + ip + QStringLiteral("'") + second;
}

// For example, "aa-bb-cc-dd-ee-ff\r\n" becomes "AA:BB:CC:DD:EE:FF". Any extra text or a second
// line fails the anchored pattern.
std::optional<QString> normaliseMacAddress(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));
    const QString mac = text.trimmed().toUpper().replace(QLatin1Char('-'), QLatin1Char(':'));
    if (mac.isEmpty() || !pattern.match(mac).hasMatch()) {
        return std::nullopt;
    }
    return mac;
}

std::unique_ptr<NetworkBackend> makeWindowsNetworkBackend(bedrock::LoggerService& logger,
                                                          ProcessRunner& runner) {
    return std::make_unique<WindowsNetworkBackend>(logger, runner);
}

} // namespace quelmar
