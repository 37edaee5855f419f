// Checks an album folder after the application was killed in the middle of its work: every visible
// entry must be a regular "*.jpg" file that decodes whole. Hidden entries are the writer's own
// temporaries, which the album never lists. Prints how many photos it read; exits 1 on the first fault.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/graphics/JpegCodec.h"

namespace {

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool checkEntry(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !name.ends_with(".jpg")) {
        std::cerr << "not an album photo: " << path << "\n";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        std::cerr << "cannot read " << path << "\n";
        return false;
    }
    foundation::ErrorPtr error;
    if (!graphics::JpegCodec::decode(bytes, {}, &error)) {
        std::cerr << "does not decode whole: " << path << " ("
                  << (error ? error->localizedDescription() : std::string("no reason")) << ")\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " ALBUM_FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) {
        std::cerr << "cannot open " << folder << "\n";
        return 1;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (!name.empty() && name.front() != '.') names.push_back(name);
    }
    ::closedir(directory);

    size_t whole = 0;
    for (const auto& name : names) whole += checkEntry(folder, name) ? 1 : 0;
    std::cout << whole << " photos\n";
    return whole == names.size() ? 0 : 1;
}
