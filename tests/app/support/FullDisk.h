// A disk that takes no more bytes, for the tests of what the program does when its writes fail:
// while a FullDisk lives, no file of this process may grow (the soft RLIMIT_FSIZE is 0, and the
// SIGXFSZ that would end the process is ignored), so every write of a file fails as on a full
// disk; files and folders may still be made, empty. The system's reason is "File too large".
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace apptest {

class FullDisk {
public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = old_;
        full.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// The system's reason a FullDisk gives.
inline constexpr const char* kFullDiskReason = "File too large";

}  // namespace apptest
