// The control: the clipboard includes the fonts and pictures it joins (lower folders), which builds.
#include "fonts/MachineFont.h"
#include "pictures/LogoTypes.h"
