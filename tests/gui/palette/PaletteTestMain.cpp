// The palette designer, the colour clipboard and the editor's "Edit Palette..." command.
#include "../GuiFixtures.h"
#include "support/TestSupport.h"

// The font configuration library keeps caches it never frees; they are not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv) { return gs::test::RunGuiTests(argc, argv); }
