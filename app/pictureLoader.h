#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace tessellor {

// What a load of one or more files gave: the last picture read before the end or before the first
// unreadable file, and that file's error.
struct TPictureLoadResult
{
    QImage Picture; // null when no file of the list was a picture that could be read
    QString FileName;
    QString Error; // empty when every file was read or passed over
};

// Reads map pictures with LoadMapPicture on a worker thread, so a big map never freezes the window.
// Files are read in order and only the last picture is kept; an unreadable file ends the list. A
// new Start supersedes the load under way, and a cancelled or superseded load never reports: its
// worker finishes in the background and its picture is dropped.
class PictureLoader : public QObject
{
    Q_OBJECT

public:
    explicit PictureLoader(QObject *parent = nullptr);
    ~PictureLoader() override; // waits for the workers still decoding

    void Start(const QStringList &fileNames);
    void Cancel();
    bool Busy() const { return busy; }

signals:
    // On the thread of this object, for the newest load only.
    void Finished(const tessellor::TPictureLoadResult &result);

private:
    struct Worker
    {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Done;
    };
    void JoinFinishedWorkers();

    std::vector<Worker> workers;
    uint64_t generation = 0;
    std::atomic<uint64_t> latest{0}; // generation, for the workers to see they are superseded
    bool busy = false;
};

} // namespace tessellor
