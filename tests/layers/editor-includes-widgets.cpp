// The control: the editor includes a shared widget (a lower layer), which builds.
#include "widgets/LogoViewer.h"
