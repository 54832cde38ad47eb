// A shell file that includes widgets/LogoViewer.h: the layers must make this fail to build.
#include "widgets/LogoViewer.h"
