// A editor file that includes features/print/Printing.h: the layers must make this fail to build.
#include "features/print/Printing.h"
