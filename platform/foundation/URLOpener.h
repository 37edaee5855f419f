#pragma once

#include <functional>
#include <string>

namespace foundation {

// Hands a URL to whatever opens URLs on this system. The services layer installs the handler;
// with none installed the request is logged and refused.
using URLOpenHandler = std::function<bool(const std::string& url)>;

bool openURL(const std::string& url);
void setOpenURLHandler(URLOpenHandler handler);

}  // namespace foundation
