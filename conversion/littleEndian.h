#pragma once

#include <QtGlobal>

#include <cstdint>

namespace tessellor {

// Little-endian fields of picture headers, read byte by byte whatever the host's order.
inline uint32_t Le16(const uchar *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

inline uint32_t Le32(const uchar *p)
{
    return Le16(p) | Le16(p + 2) << 16;
}

} // namespace tessellor
