#pragma once

#include <string>

namespace album::testing {

// The album tests' desktop, set up before main() because GLib reads the application registry once:
// two applications take the photo-sharing hand-off's document type, the photo-sharing stand-in
// ("Example Gram", com.example.instagram) and a viewer ("Example Viewer", org.example.Viewer); nothing
// takes a JPEG or handles "instagram://". Each writes the file it was started on into the launch
// record (whole, renamed into place).
struct StandInApplications {
    static const StandInApplications& instance();
    std::string launchRecord;
};

}  // namespace album::testing
