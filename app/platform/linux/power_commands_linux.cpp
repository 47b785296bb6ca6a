#include "services/power_commands.h"

namespace quelmar {

namespace {
// systemctl returns once logind has the request; like the Windows /f, no inhibitor prompt is waited for.
class LinuxPowerCommands final : public PowerCommands {
public:
    ProgramCall shutdown() const override {
        return {QStringLiteral("systemctl"), {QStringLiteral("poweroff")}};
    }
    ProgramCall restart() const override { return {QStringLiteral("systemctl"), {QStringLiteral("reboot")}}; }
    ProgramCall sleep() const override { return {QStringLiteral("systemctl"), {QStringLiteral("suspend")}}; }
};
} // namespace

std::unique_ptr<PowerCommands> makeLinuxPowerCommands() {
    return std::make_unique<LinuxPowerCommands>();
}

} // namespace quelmar
