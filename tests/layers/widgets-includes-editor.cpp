// A shared widgets file that includes editor/FontEditor.h: the layers must make this fail to build.
#include "editor/FontEditor.h"
