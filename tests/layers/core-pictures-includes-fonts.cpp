// A pictures file that includes fonts/MachineFont.h: the layers must make this fail to build.
#include "fonts/MachineFont.h"
