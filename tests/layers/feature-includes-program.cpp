// A browser file that includes glyphsmith/Main.h: the layers must make this fail to build.
#include "glyphsmith/Main.h"
