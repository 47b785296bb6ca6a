/*
 * The control server's life-cycle states, registered for use in QVariant.
 */
#pragma once

#include <QMetaType>

namespace quelmar {

enum class ServerStatus { stopped, starting, running, stopping, error };

} // namespace quelmar

Q_DECLARE_METATYPE(quelmar::ServerStatus)
