#include "effects/LSSoftEleganceLens.h"
