/*
 * Describes each power request as a program plus its arguments, so callers can run it or compare
 * it without knowing the platform.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace quelmar {

// The defaulted equality compares both the program and the full argument list.
struct ProgramCall {
    QString program;
    QStringList arguments;

    friend bool operator==(const ProgramCall&, const ProgramCall&) = default;
};

// The operating system's own programs for the three power requests.
class PowerCommands {
public:
    virtual ~PowerCommands() = default;
    virtual ProgramCall shutdown() const = 0;
    virtual ProgramCall restart() const = 0;
    virtual ProgramCall sleep() const = 0;
};

// Each factory returns a new, caller-owned command set.
std::unique_ptr<PowerCommands> makeWindowsPowerCommands();
std::unique_ptr<PowerCommands> makeLinuxPowerCommands();
std::unique_ptr<PowerCommands> makePowerCommandsForThisSystem();

} // namespace quelmar
