// A render library file that includes shell/WaitCursor.h: the layers must make this fail to build.
#include "shell/WaitCursor.h"
