#pragma once

#include <QString>

namespace tessellor {

// Gives text to the caller that asked for a reason (error may be null) and returns false, so that a
// failing step reads `return Fail(error, text);`.
inline bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace tessellor
