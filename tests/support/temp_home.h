#pragma once

// A temporary home folder for one test: the settings point at it, the user defaults and the secure store
// start empty from it, and it is removed afterwards (with whatever the test wrote).
//
//     class MyTest : public ::testing::Test { protected: test_support::TempHome m_home; };

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"

namespace test_support {

class TempHome {
public:
    TempHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pockabell-home-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        m_path = name.data();
        platform::Settings::overrideForTests("home", m_path);
        forgetStores();
    }

    ~TempHome()
    {
        forgetStores();
        platform::Settings::clearOverrideForTests("home");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& relative) const { return m_path + "/" + relative; }

private:
    static void forgetStores()
    {
        platform::UserDefaults::standard().reloadForTests();
        platform::SecureStore::standard().reloadForTests();
    }

    std::string m_path;
};

}
