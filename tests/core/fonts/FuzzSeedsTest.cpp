// Writes the seed fonts of the machine font fuzz target when GLYPHSMITH_WRITE_FONT_SEEDS names
// a folder (fuzz/corpus/machine_font); otherwise it only checks that every seed loads.
#include <gtest/gtest.h>

#include <cstdlib>

#include "FontTestHelpers.h"
#include "FuzzSeeds.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;

TEST(MachineFontSeeds, EverySeedLoadsAndIsWrittenWhenAsked)
{
    const char* folder = std::getenv("GLYPHSMITH_WRITE_FONT_SEEDS");
    for (const auto& [name, bytes] : MachineFontSeeds()) {
        TMachineFont font;
        EXPECT_TRUE(LoadBytes(font, bytes)) << name;
        EXPECT_LT(bytes.size(), 8192u) << name;
        if (folder)
            WriteFile(std::filesystem::path(folder) / name, bytes);
    }
}
