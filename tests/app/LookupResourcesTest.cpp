// The colour lookup images the lookup lenses ship with: their layout, and that each looks the way its
// lens is named.

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each lookup image is 8×8 tiles of 64×64 pixels, one tile per blue level and 64 levels per
// channel, so a side is 8 × 64 = 512.
constexpr int kSide = 512;

// Every file here is checked for layout and against every other, so 26 names give 325 pair
// comparisons; a file left off this list goes unchecked.
const std::vector<std::string> kShippedLookups = {
    "lookup_ttt_polaroid.png",
    "lookup_vintage_breeze.png",
    "lookup_saturn-rings-9-2.png",
    "lookup_brunetka.png",
    "lookup_saturn-rings-9-1.png",
    "lookup_90p-EffectVividColors-GreenBoost.png",
    "lookup_90p-NuvelSessions-Spring.png",
    "lookup_90p-NuvelSeasons-Winter.png",
    "lookup_90p-NuvelMorning.png",
    "lookup_saturn-rings-15.png",
    "lookup_saturn-rings-22.png",
    "lookup_saturn-rings-23.png",
    "lookup_Marlowind-brown_yellow.png",
    "lookup_90p-CameraYashicaMat124.png",
    "lookup_f_deepyellow.png",
    "lookup_f_sepia.png",
    "lookup_f_cool.png",
    "lookup_slave_02.png",
    "lookup_f_underwater.png",
    "lookup_f_emerald.png",
    "lookup_jj-20.png",
    "lookup_bw_blue.png",
    "lookup_bw_infrared.png",
    "lookup_bw_natural.png",
    "lookup.png",
    "lookup_ostrelle.png",
};

// Channels are held as ints, so differences between two colours can go negative without wrapping.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A decoded lookup image; answers the colour a lattice colour (levels 0..63) maps to.
class Lookup {
public:
    // Uses libpng's simplified API; a failure is stored in `error` rather than thrown, so each
    // caller asserts `error` is empty before reading pixels.
    static Lookup load(const std::string& path) {
        Lookup lookup;
        // The simplified API needs a zeroed struct with its version set before
        // `png_image_begin_read_from_file`.
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) {
            lookup.error = image.message;
            return lookup;
        }
        lookup.width = static_cast<int>(image.width);
        lookup.height = static_cast<int>(image.height);
        // The file's own format is kept before it is overwritten, so the tests can check how the
        // file is stored rather than the converted result.
        lookup.fileFormat = image.format;
        // Asks libpng to convert whatever is on disk to 8-bit RGB, 3 bytes per pixel, which `at`
        // depends on.
        image.format = PNG_FORMAT_RGB;
        // Sized for the requested format: 512 × 512 × 3 = 786432 bytes for a lookup of the right
        // size.
        lookup.pixels.resize(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means rows packed back to back, as `at` indexes them.
        if (!png_image_finish_read(&image, nullptr, lookup.pixels.data(), 0, nullptr)) {
            lookup.error = image.message;
            // With no pixels, calling `at` would read out of range, so callers must stop on
            // `error`.
            lookup.pixels.clear();
        }
        return lookup;
    }

    // Takes lattice levels 0..63 with no bounds check and assumes a `kSide`-wide image. For r=63,
    // g=0, b=10: x = 2·64 + 63 = 191 and y = 1·64 + 0 = 64.
    Rgb at(int r, int g, int b) const {
        const int x = (b % 8) * 64 + r;
        const int y = (b / 8) * 64 + g;
        // Row y, column x, 3 bytes each: (y·512 + x)·3.
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // The lattice colour nearest to an 8-bit colour.
    Rgb map(int r, int g, int b) const {
        // Rounds 0..255 onto 0..63, for example 150 → 37.06 → 37, 128 → 31.62 → 32 and 255 → 63.
        const auto level = [](int v) { return static_cast<int>(std::lround(v * 63 / 255.0)); };
        return at(level(r), level(g), level(b));
    }

    std::string error;
    int width = 0, height = 0;
    png_uint_32 fileFormat = 0;
    std::vector<unsigned char> pixels;
};

// `TN_SOURCE_DIR` is a compile definition naming the source tree.
std::string lookupPath(const std::string& name) {
    return std::string(TN_SOURCE_DIR) + "/resources/lookups/" + name;
}

// The inverse of the level rounding: level 10 → 40.48 → 40 and 63 → 255; the identity fixture must
// hold exactly these values.
int level255(int level) {
    return static_cast<int>(std::lround(level * 255 / 63.0));
}

// Calls f with every third lattice level in each channel: enough colours to judge a look.
void forSampledLattice(const std::function<void(int, int, int)>& f) {
    // Levels 0, 3, …, 63 give 22 per channel, so f runs 22³ = 10648 times, and the top level 63 is
    // included.
    for (int b = 0; b < 64; b += 3)
        for (int g = 0; g < 64; g += 3)
            for (int r = 0; r < 64; r += 3) f(r, g, b);
}

}  // namespace

// The colour flag rejects greyscale files and the alpha flag rejects files with transparency, even
// though loading converts both to RGB.
TEST(LookupResourcesTest, EveryShippedLookupIsAnOpaque512SquareRgbImage) {
    for (const std::string& name : kShippedLookups) {
        SCOPED_TRACE(name);
        const Lookup lookup = Lookup::load(lookupPath(name));
        ASSERT_TRUE(lookup.error.empty()) << lookup.error;
        EXPECT_EQ(lookup.width, kSide);
        EXPECT_EQ(lookup.height, kSide);
        EXPECT_TRUE(lookup.fileFormat & PNG_FORMAT_FLAG_COLOR);
        EXPECT_FALSE(lookup.fileFormat & PNG_FORMAT_FLAG_ALPHA);
    }
}

// Other tests feed this fixture to the lookup filter, so its layout must be exactly the lenses' one:
// blue picks the tile (row-major, 8 across), red runs across a tile and green down it.
TEST(LookupResourcesTest, IdentityFixtureMapsEveryColourToItself) {
    // `TN_TEST_DATA_DIR` is a compile definition for the test fixtures folder.
    const Lookup identity = Lookup::load(std::string(TN_TEST_DATA_DIR) + "/lookup_identity.png");
    ASSERT_TRUE(identity.error.empty()) << identity.error;
    ASSERT_EQ(identity.width, kSide);
    // Walks all 262144 lattice cells; ASSERT stops at the first wrong cell.
    for (int b = 0; b < 64; ++b) {
        for (int g = 0; g < 64; ++g) {
            for (int r = 0; r < 64; ++r) {
                const Rgb out = identity.at(r, g, b);
                ASSERT_EQ(out.r, level255(r)) << r << "," << g << "," << b;
                ASSERT_EQ(out.g, level255(g)) << r << "," << g << "," << b;
                ASSERT_EQ(out.b, level255(b)) << r << "," << g << "," << b;
            }
        }
    }
    // Tile (2, 1) is blue level 10; its top-right pixel is full red, no green.
    const unsigned char* p = &identity.pixels[(64 * kSide + 2 * 64 + 63) * 3];
    // The same pixel as `at(63, 0, 10)`: row 64, column 191, checked here by raw offset so a
    // mistake in `at` cannot hide a wrong layout.
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], level255(10));
}

// Greyscale looks must give equal channels on every sampled cell.
TEST(LookupResourcesTest, MonochromeLooksMapEveryColourToGrey) {
    for (const std::string name :
         {"lookup_jj-20.png", "lookup_bw_blue.png", "lookup_bw_infrared.png", "lookup_bw_natural.png"}) {
        SCOPED_TRACE(name);
        const Lookup lookup = Lookup::load(lookupPath(name));
        ASSERT_TRUE(lookup.error.empty()) << lookup.error;
        // ASSERT inside the lambda returns only from the lambda, so a failing cell is reported and
        // sampling goes on with the next one.
        forSampledLattice([&](int r, int g, int b) {
            const Rgb out = lookup.at(r, g, b);
            ASSERT_TRUE(out.r == out.g && out.g == out.b) << r << "," << g << "," << b;
        });
        // Still a picture, not a flat field: black stays dark and white stays light.
        EXPECT_LT(lookup.at(0, 0, 0).r, 40);
        // Guards against a lookup that turns everything into one grey.
        EXPECT_GT(lookup.at(63, 63, 63).r, 215);
    }
}

// Each row names a file, a readable expectation shown in the trace, and a predicate; a file may
// appear in several rows.
TEST(LookupResourcesTest, LooksMatchTheirTitles) {
    struct Case {
        const char* name;
        const char* look;
        std::function<bool(const Lookup&)> holds;
    };
    // Checks on every sampled cell that red ≥ green ≥ blue with red − blue at most 90; `ok` stays
    // false after the first failure.
    const auto warmMonotone = [](const Lookup& l) {
        bool ok = true;
        forSampledLattice([&](int r, int g, int b) {
            const Rgb out = l.at(r, g, b);
            ok = ok && out.r >= out.g && out.g >= out.b && out.r - out.b <= 90;
        });
        return ok;
    };
    const Case cases[] = {
        {"lookup_f_sepia.png", "every colour becomes a brown tone (red >= green >= blue)", warmMonotone},
        {"lookup_f_sepia.png", "colours of the same brightness give the same tone",
         [](const Lookup& l) {
             // A neutral grey and a greenish colour of about the same luma must land within 8
             // levels on red and blue.
             const Rgb a = l.map(150, 150, 150), b = l.map(90, 180, 100);
             return std::abs(a.r - b.r) <= 8 && std::abs(a.b - b.b) <= 8;
         }},
        {"lookup_f_underwater.png", "red is swallowed: white turns blue-green",
         [](const Lookup& l) {
             const Rgb w = l.map(255, 255, 255);
             // White must keep green and blue at least 80 levels above red.
             return w.g > w.r + 80 && w.b > w.r + 80;
         }},
        {"lookup_f_underwater.png", "a red patch loses most of its red",
         [](const Lookup& l) { return l.map(220, 30, 30).r < 110; }},
        {"lookup_bw_infrared.png", "foliage and skin glow, a blue sky goes dark",
         [](const Lookup& l) {
             // The sample leaf, skin and sky colours are read through red alone, since the look is
             // greyscale.
             const int leaf = l.map(60, 140, 50).r, skin = l.map(240, 195, 165).r,
                       sky = l.map(56, 115, 217).r;
             return leaf > 150 && skin > 200 && sky < 40;
         }},
        {"lookup_bw_natural.png",
         "brightness as the eye sees it: green lighter than red, red lighter than blue",
         [](const Lookup& l) {
             // Pure primaries at 200 must rank green above red by 40 and red above blue by 20.
             const int green = l.map(0, 200, 0).r, red = l.map(200, 0, 0).r, blue = l.map(0, 0, 200).r;
             return green > red + 40 && red > blue + 20;
         }},
        {"lookup_ttt_polaroid.png", "faded: blacks lifted, whites held down and warm",
         [](const Lookup& l) {
             const Rgb black = l.map(0, 0, 0), white = l.map(255, 255, 255);
             return black.r > 20 && black.g > 20 && black.b > 20 && white.b < 225 && white.r > white.b + 20;
         }},
        {"lookup_f_deepyellow.png", "white turns yellow",
         [](const Lookup& l) {
             const Rgb w = l.map(255, 255, 255);
             return w.r > 230 && w.g > 230 && w.b < 120;
         }},
        {"lookup_f_emerald.png", "grey turns green",
         [](const Lookup& l) {
             const Rgb grey = l.map(128, 128, 128);
             return grey.g > grey.r + 40 && grey.g > grey.b + 10;
         }},
        {"lookup_90p-NuvelSeasons-Winter.png", "colours drained and cooled",
         [](const Lookup& l) {
             const Rgb red = l.map(220, 30, 30), grey = l.map(128, 128, 128);
             return red.r - red.g < 120 && grey.b > grey.r + 10;
         }},
    };
    // Each case loads its file again, so one row's failure cannot affect another.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.look);
        const Lookup lookup = Lookup::load(lookupPath(c.name));
        ASSERT_TRUE(lookup.error.empty()) << lookup.error;
        EXPECT_TRUE(c.holds(lookup));
    }
}

// Two lenses that look the same would be one lens twice in the picker: every pair must differ clearly
// on average over the colour cube, and none may be a no-op.
TEST(LookupResourcesTest, NoTwoLookupsAreNearlyIdentical) {
    // Every lookup is loaded first, because each one is compared with all the others.
    std::vector<Lookup> lookups;
    for (const std::string& name : kShippedLookups) {
        lookups.push_back(Lookup::load(lookupPath(name)));
        ASSERT_TRUE(lookups.back().error.empty()) << name << ": " << lookups.back().error;
    }
    // Sums the absolute channel differences over the sampled lattice and divides by 3 per cell,
    // giving a mean per channel: 10648 cells make a count of 31944.
    const auto meanDifference = [](const std::function<Rgb(int, int, int)>& a,
                                   const std::function<Rgb(int, int, int)>& b) {
        double sum = 0;
        int count = 0;
        forSampledLattice([&](int r, int g, int bl) {
            const Rgb x = a(r, g, bl), y = b(r, g, bl);
            sum += std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
            count += 3;
        });
        return sum / count;
    };
    // The mean gap per channel, in 8-bit levels, that a pair must exceed.
    constexpr double kMinimumMeanDifference = 8;  // in 8-bit levels
    // Maps lattice levels the same way the identity fixture does, so comparing with it measures
    // how far a lookup is from a no-op.
    const auto identity = [](int r, int g, int b) { return Rgb{level255(r), level255(g), level255(b)}; };
    for (size_t i = 0; i < lookups.size(); ++i) {
        // Captures `i` by reference; it is only used inside this pass of the loop.
        const auto lookupI = [&](int r, int g, int b) { return lookups[i].at(r, g, b); };
        // A lookup too close to the identity would change the picture by no more than the
        // threshold.
        EXPECT_GT(meanDifference(lookupI, identity), kMinimumMeanDifference) << kShippedLookups[i];
        for (size_t j = i + 1; j < lookups.size(); ++j) {
            const auto lookupJ = [&](int r, int g, int b) { return lookups[j].at(r, g, b); };
            EXPECT_GT(meanDifference(lookupI, lookupJ), kMinimumMeanDifference)
                << kShippedLookups[i] << " vs " << kShippedLookups[j];
        }
    }
}
