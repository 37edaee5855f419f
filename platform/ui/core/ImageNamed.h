#pragma once

#include <string>

#include "platform/graphics/Image.h"

namespace ui {

// A picture from the application's resources by name ("nav_shadow.png", or without the
// extension for PNG), preferring the "@2x" file at scale 2 on screens of scale 2 and above.
// Pictures are read once and shared; nullptr when there is no such readable file.
graphics::ImagePtr imageNamed(const std::string& name);

}  // namespace ui
