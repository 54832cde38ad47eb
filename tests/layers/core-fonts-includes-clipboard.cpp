// A fonts file that includes clipboard/LogoClipboard.h: the layers must make this fail to build.
#include "clipboard/LogoClipboard.h"
