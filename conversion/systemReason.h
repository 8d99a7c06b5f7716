#pragma once

#include <QString>

#include <cstring>

namespace tessellor {

// The system's words for an errno value, as the end of a message.
inline QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
}

} // namespace tessellor
