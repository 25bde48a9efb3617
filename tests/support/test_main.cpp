// main() of every test program: before any test runs, HOME, the XDG folders and TMPDIR point into
// a folder of this run, so no test can touch the real home folder, and the whole folder is removed
// when the program ends (also when it only lists its tests), so a run leaves its TMPDIR as it found it.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string home = testsupport::TestHome();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + ".local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + ".config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + ".cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + ".local/state").c_str(), 1);
    // The toolkit refuses a runtime folder that others may enter and makes one of its own in TMPDIR.
    const std::string runtime = home + "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string tmp = testsupport::RunRoot() + "tmp";
    fs::create_directories(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    // QUILLET_TEST_PLATFORM=xcb (on a display) shows the windows on a real window system instead.
    const char* platform = std::getenv("QUILLET_TEST_PLATFORM");
    ::setenv("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!std::getenv("QUILLET_KEEP_TEST_FILES")) testsupport::RemoveTree(testsupport::RunRoot());
    return result;
}
