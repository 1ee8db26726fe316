#pragma once

// Runs a test as the app runs: the process's file-mode mask 077, and `user` recorded as the mask the user
// started the app with (platform::files::userUmask). Both are put back afterwards.

#include "platform/foundation/files.h"

#include <sys/stat.h>

namespace test_support {

class AppUmask {
public:
    explicit AppUmask(mode_t user)
        : m_recorded(platform::files::userUmask())
        , m_process(umask(077))
    {
        platform::files::recordUserUmask(user);
    }
    ~AppUmask()
    {
        umask(m_process);
        platform::files::recordUserUmask(m_recorded);
    }
    AppUmask(const AppUmask&) = delete;
    AppUmask& operator=(const AppUmask&) = delete;

private:
    mode_t m_recorded;
    mode_t m_process;
};

}
