// A lyric file that includes outline/OutlineFont.h (a sibling): the layers must make this fail to build.
#include "outline/OutlineFont.h"
