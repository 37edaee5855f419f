#pragma once

#include <memory>
#include <vector>

namespace foundation {
class NotificationCenter;
class ObserverToken;
}  // namespace foundation

// The GL queue keeps the textures of finished frames for reuse, as much as one full-size photo's
// filter chain needs. Once the window is out of sight, or the system runs short of memory, that memory
// goes back; the next frames make what they need again. Holds while the tokens are held.
std::vector<std::shared_ptr<foundation::ObserverToken>> releaseKeptTexturesWhenIdle(
    foundation::NotificationCenter& center);
