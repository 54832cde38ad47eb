// A palette file that includes features/browser/ShowBrowser.h: the layers must make this fail to build.
#include "features/browser/ShowBrowser.h"
