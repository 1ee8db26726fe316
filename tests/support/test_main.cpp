#include <gtest/gtest.h>

#include <stdlib.h>

int main(int argc, char** argv)
{
    // No test opens a browser: an http(s) address a test opens goes to a program that does nothing, unless
    // the test names another URL opener (platform/ui/application.h).
    setenv("PB_URL_OPENER", "true", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
