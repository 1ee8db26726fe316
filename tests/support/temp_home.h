#pragma once

// A temporary home folder for one test: the settings point at it, the user defaults and the secure store
// start empty from it, and it is removed afterwards (with whatever the test wrote).
//
//     class MyTest : public ::testing::Test { protected: test_support::TempHome m_home; };

#include "platform/testing/test_environment.h"

namespace test_support {

using TempHome = platform::TemporaryHome;

}
