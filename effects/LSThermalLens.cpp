#include "effects/LSThermalLens.h"
