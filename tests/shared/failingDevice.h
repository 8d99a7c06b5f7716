#pragma once

#include <QIODevice>

#include <algorithm>

// A device that takes the first Accepts bytes and refuses every write after them, as a disk that
// fills up does; what it took is in Taken.
class TFailingDevice : public QIODevice
{
public:
    explicit TFailingDevice(qint64 accepts)
        : accepts(accepts)
    {
        open(QIODevice::WriteOnly);
    }

    QByteArray Taken;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 room = accepts - Taken.size();
        if (room <= 0) {
            setErrorString(QStringLiteral("no room left on the device"));
            return -1;
        }
        const qint64 taken = std::min(room, size);
        Taken.append(data, taken);
        return taken;
    }

private:
    qint64 accepts;
};
