// Preloaded into tessellor-cli by a test (LD_PRELOAD) to hold it while it reads a picture: the
// first read of the file named in TESSELLOR_TEST_HOLD_FILE writes one byte to the descriptor
// TESSELLOR_TEST_HOLD_EVENT, and that read and every later one of the file never return. The test
// then knows the program is reading its pictures and cannot finish before the test's signal.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsHeldFile(int fd)
{
    const char *held = std::getenv("TESSELLOR_TEST_HOLD_FILE");
    if (!held)
        return false;
    char link[64];
    char target[PATH_MAX + 1];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, PATH_MAX);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return std::strcmp(target, held) == 0;
}

void HoldIfAsked(int fd)
{
    if (!IsHeldFile(fd))
        return;
    if (const char *event = std::getenv("TESSELLOR_TEST_HOLD_EVENT")) {
        const char byte = 1;
        if (::write(std::atoi(event), &byte, 1) != 1)
            std::abort();
    }
    for (;;)
        ::pause();
}

using ReadFunction = ssize_t (*)(int, void *, size_t, off_t);

} // namespace

extern "C" ssize_t pread(int fd, void *buffer, size_t count, off_t offset)
{
    HoldIfAsked(fd);
    static const auto next = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "pread"));
    return next(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void *buffer, size_t count, off_t offset)
{
    HoldIfAsked(fd);
    static const auto next = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "pread64"));
    return next(fd, buffer, count, offset);
}
