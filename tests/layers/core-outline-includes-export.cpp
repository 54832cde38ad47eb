// An outline file that includes export/WebFont.h: the layers must make this fail to build.
#include "export/WebFont.h"
