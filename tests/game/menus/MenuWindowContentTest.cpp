// The map choice and settings windows and the level tile are made by
// tools/menu_windows/generate.py; the committed files must be exactly what it makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/SourcePaths.h"

TEST(MenuWindowContent, CommittedFilesMatchTheGenerator) {
    const std::string dir = engine::kSourceDir;
    ASSERT_EQ(dir.find('\''), std::string::npos) << "source path with a quote: " << dir;
    const std::string cmd = "python3 '" + dir + "/tools/menu_windows/generate.py' --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "the menu windows differ from tools/menu_windows/generate.py's output; "
                                              "run the generator and commit what it writes";
}
