/*
 * Builds a private desktop for the album tests in a temporary folder: a recorder script, two
 * application entries claiming the hand-off document type, a MIME cache listing them, and the XDG
 * variables pointed at these folders so no system entries are seen. instance() builds it once, and
 * the global reference at the end forces that to happen during static initialisation, before
 * main().
 */
#include "StandInApplications.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/testing/TemporaryFolder.h"

namespace album::testing {

namespace {

// A function-local static gives one folder for the whole process, made on first use.
const foundation::testing::TemporaryFolder& folder() {
    static const foundation::testing::TemporaryFolder desktop{"tn-album-desktop"};
    return desktop;
}

StandInApplications setUp() {
    const std::string root = folder().path();
    StandInApplications desktop{root + "/launched.txt"};
    const std::string recorder = root + "/record-launch";
    // The script writes its first argument to a ".part" file and renames it onto the launch
    // record, so a reader never sees a half-written record.
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << desktop.launchRecord
                            << ".part'\n/bin/mv '" << desktop.launchRecord << ".part' '"
                            << desktop.launchRecord << "'\n";
    ::chmod(recorder.c_str(), 0755);
    const std::string apps = root + "/data/applications";
    std::filesystem::create_directories(apps);
    const std::string type = "image/x-instagram-exclusivegram";
    for (const auto& [id, name] : {std::pair{"com.example.instagram", "Example Gram"},
                                   std::pair{"org.example.Viewer", "Example Viewer"}}) {
        // Each entry starts the recorder with the opened file through %f and claims only the
        // hand-off type.
        std::ofstream(apps + "/" + id + ".desktop")
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << recorder
            << " %f\nMimeType=" << type << ";\n";
    }
    // The cache lists the photo-sharing entry first for the type, ahead of the viewer.
    std::ofstream(apps + "/mimeinfo.cache")
        << "[MIME Cache]\n"
        << type << "=com.example.instagram.desktop;org.example.Viewer.desktop;\n";
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root + "/no-system-data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root + "/no-system-config").c_str(), 1);
    return desktop;
}

}  // namespace

const StandInApplications& StandInApplications::instance() {
    // A function-local static is initialised once, even if called from several threads.
    static const StandInApplications desktop = setUp();
    return desktop;
}

// Before main(): nothing may ask GLib's registry before these folders are in place.
const StandInApplications& gDesktop = StandInApplications::instance();

}  // namespace album::testing
