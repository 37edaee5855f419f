/*
 * Builds one fake desktop shared by the whole services test process and gives tests two helpers,
 * one that swaps the mail program and one that waits for a launch. The desktop is a temporary root
 * holding a launch-recording script, three desktop entries with a matching MIME cache, and XDG
 * variables that point GLib at them instead of the system folders. A static reference set before
 * main() makes the setup run once, before any test. installMailHelper switches PATH between a
 * folder with a fake xdg-email and a path with no programs at all. waitForLaunch turns the
 * recorder's FIFO write into a wait with a time limit, and makeTestImage draws a picture whose
 * quadrants differ.
 */
#include "ServicesTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace services::testing {

namespace {

// Parent folders are made first because ofstream will not create them; mode 0755 lets the script
// run as an Exec target or as a program found on PATH.
void writeText(const std::string& path, const std::string& text, bool executable = false) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // chmod runs and before anything reads the file.
    std::ofstream(path) << text;
    if (executable) ::chmod(path.c_str(), 0755);
}

// Every path hangs off d.root, which comes from the TemporaryFolder member. The environment is
// changed for the whole process, so this must run only once, and instance() makes sure of that.
TestDesktop makeDesktop() {
    TestDesktop d;
    d.binFolder = d.root + "/bin";
    d.launchRecord = d.root + "/launched.txt";
    d.mailRecord = d.root + "/mail.txt";
    const std::string data = d.root + "/data";
    const std::string apps = data + "/applications";

    // Writes its arguments, one a line, and only then moves the record into place.
    const std::string recorder = d.root + "/record-launch";
    // The steps are ordered: the record is complete before the FIFO is written. The FIFO write
    // happens only when the FIFO exists, so a launch that nobody is waiting for does not block
    // opening a FIFO that has no reader.
    writeText(recorder,
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + d.launchRecord + ".tmp'\n/bin/mv '" + d.launchRecord +
                  ".tmp' '" + d.launchRecord + "'\n[ -p '" + d.launchRecord +
                  ".fifo' ] && echo launched > '" + d.launchRecord + ".fifo'\n",
              true);
    // %f hands the entry a file path, while the mail entry's %u hands it a URL.
    writeText(apps + "/org.example.Viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Example Viewer\nExec=" + recorder +
                  " %f\nMimeType=image/jpeg;image/png;\n");
    // The hand-off MIME type and the URL scheme both map to this one entry, so either route leaves
    // its arguments in the same launch record.
    writeText(apps + "/com.example.instagram.desktop",
              "[Desktop Entry]\nType=Application\nName=Example Gram\nExec=" + recorder +
                  " %f\nMimeType=image/x-instagram-exclusivegram;x-scheme-handler/instagram;\n");
    writeText(apps + "/org.example.Mail.desktop",
              "[Desktop Entry]\nType=Application\nName=Example Mail\nExec=" + recorder +
                  " %u\nMimeType=x-scheme-handler/mailto;\n");
    // The registry reads types from the index that update-desktop-database keeps beside the entries.
    writeText(apps + "/mimeinfo.cache",
              "[MIME Cache]\nimage/jpeg=org.example.Viewer.desktop;\nimage/png=org.example.Viewer.desktop;\n"
              "image/x-instagram-exclusivegram=com.example.instagram.desktop;\n"
              "x-scheme-handler/instagram=com.example.instagram.desktop;\n"
              "x-scheme-handler/mailto=org.example.Mail.desktop;\n");

    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (d.root + "/no-system-data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (d.root + "/config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (d.root + "/no-system-config").c_str(), 1);
    // PATH is saved here, before installMailHelper replaces it, with a fallback for when it is
    // unset.
    const char* path = std::getenv("PATH");
    d.originalPath = path ? path : "/usr/bin:/bin";
    return d;
}

}  // namespace

// A function-local static is built on the first call, its start-up is thread-safe, and it lives
// until the process exits.
const TestDesktop& TestDesktop::instance() {
    static const TestDesktop desktop = makeDesktop();
    return desktop;
}

// The folder is cleared first, so switching to "not installed" never leaves an old xdg-email
// behind. Keeping /bin in PATH lets the fake script find mv by name.
void TestDesktop::installMailHelper(bool installed) const {
    std::filesystem::remove_all(binFolder);
    if (installed) {
        // Written aside and renamed, so the test never reads a record that is only half there.
        writeText(binFolder + "/xdg-email",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + mailRecord + ".part' && mv '" + mailRecord +
                      ".part' '" + mailRecord + "'\n",
                  true);
    }
    // The fake comes first; without it, PATH holds no xdg-email at all.
    const std::string path = installed ? binFolder + ":/bin" : std::string("/nonexistent-tn-bin");
    ::setenv("PATH", path.c_str(), 1);
}

// The function returns true only when the recorder signals within 20 seconds and the record file
// exists. Both files are removed first so that a record left by an earlier launch cannot pass the
// check.
bool TestDesktop::waitForLaunch(const std::function<void()>& launch) const {
    const std::string fifo = launchRecord + ".fifo";
    std::filesystem::remove(fifo);
    std::filesystem::remove(launchRecord);
    if (::mkfifo(fifo.c_str(), 0600) != 0) return false;
    // Opened before the launch, so the recorder's write finds a reader; the bound only guards a hang.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // The launch starts only after the reader is open, because a FIFO opened for reading with
    // O_NONBLOCK succeeds even with no writer.
    launch();
    pollfd event{fd, POLLIN, 0};
    // The limit is 20000 ms. poll returns 1 only when the recorder's write has made the FIFO
    // readable.
    const bool signalled = ::poll(&event, 1, 20000) == 1;
    ::close(fd);
    std::filesystem::remove(fifo);
    // mv runs before the echo, so by the time the signal arrives the record is already in place.
    return signalled && std::filesystem::exists(launchRecord);
}

// For a 16×12 picture, x<8 gets red 230 and otherwise 20, and y<6 gets green 200 and otherwise 40.
// The top-left pixel is therefore (230,200,90,255) and the bottom-right one is (20,40,90,255).
graphics::ImagePtr makeTestImage(int width, int height) {
    auto image = graphics::Image::create(width, height, graphics::PixelFormat::RGBA);
    uint8_t* pixels = image->mutablePixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are stepped by bytesPerRow, which may be wider than width×4. The size_t casts
            // keep the offset arithmetic out of int.
            uint8_t* p = pixels + size_t(y) * image->bytesPerRow() + size_t(x) * 4;
            p[0] = x < width / 2 ? 230 : 20;
            p[1] = y < height / 2 ? 200 : 40;
            p[2] = 90;
            p[3] = 255;
        }
    }
    return image;
}

// Before main(): GLib reads these folders on its first use.
const TestDesktop& gDesktop = TestDesktop::instance();

}  // namespace services::testing
