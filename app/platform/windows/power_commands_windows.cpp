/*
 * Supplies the Windows program and arguments for shutdown, restart and sleep. Each method only
 * builds the call, and running it is left to the caller.
 */
#include "services/power_commands.h"

namespace quelmar {

namespace {
class WindowsPowerCommands final : public PowerCommands {
public:
    ProgramCall shutdown() const override {
        // "/t 0" acts at once, and "/f" closes running applications without waiting for them.
        return {QStringLiteral("shutdown"),
                {QStringLiteral("/s"), QStringLiteral("/f"), QStringLiteral("/t"), QStringLiteral("0")}};
    }
    ProgramCall restart() const override {
        return {QStringLiteral("shutdown"),
                {QStringLiteral("/r"), QStringLiteral("/f"), QStringLiteral("/t"), QStringLiteral("0")}};
    }
    ProgramCall sleep() const override {
        return {QStringLiteral("rundll32.exe"),
                {QStringLiteral("powrprof.dll,SetSuspendState"), QStringLiteral("0,0,0")}};
    }
};
} // namespace

std::unique_ptr<PowerCommands> makeWindowsPowerCommands() {
    return std::make_unique<WindowsPowerCommands>();
}

} // namespace quelmar
