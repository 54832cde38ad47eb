#include "../GuiFixtures.h"
#include "features/outline/TextPreview.h"

int main(int argc, char** argv)
{
    // The outline commands join the editors' menus as the program's start registers them.
    return gs::test::RunGuiTests(argc, argv, "offscreen", nullptr, [] { gs::gui::RegisterOutlineCommands(); });
}

// The font configuration library keeps caches it never frees; they are not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
