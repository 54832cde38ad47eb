#include "../GuiFixtures.h"

int main(int argc, char** argv)
{
    return gs::test::RunGuiTests(argc, argv);
}

// The font configuration library (the outline dialog lists the installed faces) keeps caches it
// never frees; they are not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
