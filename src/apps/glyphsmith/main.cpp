// Glyphsmith, the font editor: everything happens in the GUI library.
#include "glyphsmith/Main.h"

int main(int argc, char** argv)
{
    return gs::gui::RunGlyphsmith(argc, argv);
}
