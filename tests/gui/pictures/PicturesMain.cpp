/*
 * Hands the GUI test run to RunGuiTests and mutes LeakSanitizer reports involving libfontconfig.
 */
#include "../GuiFixtures.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) { return gs::test::RunGuiTests(argc, argv); }

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
