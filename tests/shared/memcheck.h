#pragma once

#include <QtGlobal>

// The memcheck_* runs set TESSELLOR_MEMCHECK: valgrind makes a test some fifty times slower, so
// such a run takes a slice of the random rounds (every round still runs natively and under the
// sanitizers) and skips what only waits for another program.
inline bool UnderMemcheck()
{
    return qEnvironmentVariableIsSet("TESSELLOR_MEMCHECK");
}
