// The fighter content under resources/ is made by tools/fighters/generate.py; the committed files
// must be exactly what the generator makes, so hand edits and stale output are caught.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/SourcePaths.h"

TEST(FighterContent, CommittedFilesMatchTheGenerator) {
    const std::string dir = engine::kSourceDir;
    ASSERT_EQ(dir.find('\''), std::string::npos) << "source path with a quote: " << dir;
    const std::string cmd = "python3 '" + dir + "/tools/fighters/generate.py' --check";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << "the fighter content differs from tools/fighters/generate.py's output; "
                        "run the generator and commit what it writes";
}
