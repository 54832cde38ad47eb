// A base file that includes pictures/LogoTypes.h: the layers must make this fail to build.
#include "pictures/LogoTypes.h"
