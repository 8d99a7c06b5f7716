#pragma once

#include <QStringList>

namespace tessellor {

// While one lives, the warnings Qt's logging prints on this thread (an image decoder's complaints,
// a desktop service's) are collected into warnings instead of reaching standard error, or dropped
// when warnings is null. Other threads and other messages go on as before. Captures nest: the
// inner one collects until it ends.
class TWarningCapture
{
public:
    explicit TWarningCapture(QStringList *warnings);
    ~TWarningCapture();
    TWarningCapture(const TWarningCapture &) = delete;
    TWarningCapture &operator=(const TWarningCapture &) = delete;

private:
    TWarningCapture *outer;
    QStringList *warnings;

    friend struct TWarningCaptures;
};

} // namespace tessellor
