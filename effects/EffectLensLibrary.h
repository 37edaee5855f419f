#pragma once

#include <memory>
#include <vector>

class LSLens;

// One new lens of every class of the effect library: every lens class the program knows except the
// lens model itself, the lookup-lens base and the classes the catalogue lists already. Lenses come
// and go by their TN_OBJECT registration alone, so tools that show or measure the library never
// keep a list of their own.
std::vector<std::shared_ptr<LSLens>> makeEffectLibraryLenses();
