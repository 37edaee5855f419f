// Renders every effect lens of the library over one picture into a single PNG grid, each cell
// titled with its lens's name, so a change to any lens can be seen at a glance:
//   lens_contact_sheet PICTURE SHEET.png [--size WxH] [--cell PIXELS] [--columns N]
// --size first scales the picture to WxH, to see lenses take pictures of any shape. Faces found in
// the picture are handed to the lenses that use them, as the camera screen does with a library
// picture. Answers 1 when a lens gives no picture or the sheet cannot be written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectLensLibrary.h"
#include "imaging/LSLens.h"
#include "imaging/LSLookupLens.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/graphics/PngCodec.h"
#include "platform/graphics/TextLayout.h"
#include "platform/media/FaceDetector.h"

namespace {

// Command-line settings. Width and height stay 0 unless --size is given, and 0 means the picture
// keeps its own size.
struct Options {
    std::string picture;
    std::string sheet;
    int width = 0, height = 0;
    int cell = 240;
    int columns = 5;
};

// Flags may come anywhere among the two plain arguments. A flag given last with no value falls
// into the plain list, which then fails the count check.
bool parse(int argc, char** argv, Options& options) {
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            // Both numbers must parse, so "640x480" passes while "640" returns false at once.
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return false;
        } else if (arg == "--cell" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, and the cell check below rejects 0.
            options.cell = std::atoi(argv[++i]);
        } else if (arg == "--columns" && i + 1 < argc) {
            options.columns = std::atoi(argv[++i]);
        } else {
            plain.push_back(arg);
        }
    }
    // Exactly two plain arguments are needed: the picture first, the sheet second. Cells narrower
    // than 32 pixels are refused.
    if (plain.size() != 2 || options.cell < 32 || options.columns < 1) return false;
    if (options.width < 0 || options.height < 0) return false;
    options.picture = plain[0];
    options.sheet = plain[1];
    return true;
}

// Returns the lens output as RGBA, or null when the source is missing, either end of the lens
// chain is missing, or no output image comes back.
graphics::ImagePtr render(LSLens& lens, const graphics::ImagePtr& picture,
                          const std::vector<media::FaceFeature>& faces) {
    auto source = gpu::PictureSource::create(picture);
    if (!source) return nullptr;
    // The lens is loaded here and unloaded at the end, so only one lens in main's loop is loaded
    // at a time.
    lens.forcelyLoadLens();
    lens.setFlipSizeForRatio(true);
    lens.setInputSize(source->outputImageSize(), 0);
    // An empty list skips the hand-off, so lenses without face support get no call.
    if (!faces.empty()) lens.facesDetected(faces, 1);
    auto first = lens.sourceTarget();
    auto last = lens.destinationTarget();
    if (!first || !last) return nullptr;
    // The source is joined to the lens's first target, and the lens is processed, before the
    // source runs. prepareForImageCapture is also called before the source runs.
    source->addTarget(first, 0);
    lens.processImage();
    last->prepareForImageCapture();
    source->synchronizedProcessImage();
    auto out = last->newImageFromCurrentlyProcessedOutput();
    auto copy = out ? out->convertedTo(graphics::PixelFormat::RGBA) : nullptr;
    // The lens's own output handle is dropped before the targets are removed and the lens is
    // unloaded. Only the RGBA conversion is returned.
    out.reset();
    source->removeAllTargets();
    lens.unloadLens();
    return copy;
}

}  // namespace

// Exit status 2 means a usage error. Status 1 means no GL context, an unreadable picture, a sheet
// that could not be made or written, or a lens that gave no picture.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: lens_contact_sheet PICTURE SHEET.png [--size WxH] [--cell PIXELS] [--columns N]\n");
        return 2;
    }
    if (!gpu::GlQueue::shared().hasContext()) {
        std::fprintf(stderr, "no GL context: %s\n", gpu::GlQueue::shared().contextError().c_str());
        return 1;
    }
    foundation::ErrorPtr error;
    auto picture = graphics::ImageFile::read(options.picture, {}, &error);
    if (!picture) {
        std::fprintf(stderr, "cannot read %s\n", options.picture.c_str());
        return 1;
    }
    // The picture is uprighted before scaling, so WxH applies to the upright picture. Scaling
    // needs both sides above zero.
    picture = graphics::uprightImage(*picture);
    if (options.width > 0 && options.height > 0) {
        picture = graphics::resizeImage(*picture, options.width, options.height);
    }
    if (!picture) return 1;
    picture = picture->convertedTo(graphics::PixelFormat::RGBA);
    // Faces are found once, on the final RGBA picture, so their positions match what every lens
    // receives.
    const auto faces = media::FaceDetector::create()->featuresInImage(*picture);

    const auto lenses = makeEffectLibraryLenses();
    // Worked layout: a 1200x900 picture with 240-pixel cells gives aspect 0.75 and an image height
    // of 180, so each row is 180 + 28 = 208 pixels. Columns never exceed the lens count.
    const int cell = options.cell, label = 28, columns = std::min<int>(options.columns, int(lenses.size()));
    const float aspect = float(picture->pixelHeight()) / float(picture->pixelWidth());
    const int imageHeight = std::max(1, int(std::lround(float(cell) * aspect)));
    // This is ceiling division: 12 lenses in 5 columns give (12 + 4) / 5 = 3 rows. The max guard
    // avoids dividing by zero for an empty library.
    const int rows = (int(lenses.size()) + columns - 1) / std::max(columns, 1);
    auto sheet = graphics::DrawingContext::createImageContext(
        {float(columns * cell), float(rows * (imageHeight + label))}, true);
    if (!sheet) return 1;
    // The dark gray shows through any cell whose lens gave no picture.
    sheet->setFillColor(graphics::Color::darkGrayColor());
    sheet->fillRect({{0, 0}, {float(columns * cell), float(rows * (imageHeight + label))}});

    int failures = 0;
    for (size_t i = 0; i < lenses.size(); ++i) {
        auto& lens = *lenses[i];
        // In the layout above, lens 7 lands at x = 7 % 5 * 240 = 480 and y = 7 / 5 * 208 = 208.
        const float x = float(int(i) % columns * cell), y = float(int(i) / columns * (imageHeight + label));
        auto out = render(lens, picture,
                          lens.isFaceDetectionSupported() ? faces : std::vector<media::FaceFeature>{});
        if (out) {
            sheet->drawImage(*out, {{x, y}, {float(cell), float(imageHeight)}});
        } else {
            std::fprintf(stderr, "%s gave no picture\n", lens.className().c_str());
            ++failures;
        }
        // The title is drawn even when the lens failed, so an empty cell stays named. A text width
        // of cell - 8 placed at x + 4 leaves 4 pixels on each side, and the text starts 5 pixels
        // into the 28-pixel label strip.
        graphics::TextLayout text;
        text.setText(lens.title(), {graphics::Font::systemFont(14), float(cell - 8), 1, 0,
                                    graphics::TextAlignment::Center});
        sheet->drawText(text, {x + 4, y + float(imageHeight) + 5}, graphics::Color::whiteColor());
    }

    const auto png = graphics::PngCodec::encode(*sheet->makeImage(), &error);
    // Both an empty encoding and a nonzero result from writeFileAtomically count as failure.
    if (png.empty() ||
        foundation::writeFileAtomically(
            options.sheet, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
            foundation::Durability::Rebuildable)) {
        std::fprintf(stderr, "cannot write %s\n", options.sheet.c_str());
        return 1;
    }
    std::printf("%zu lenses over a %dx%d picture with %zu faces: %s\n", lenses.size(), picture->pixelWidth(),
                picture->pixelHeight(), faces.size(), options.sheet.c_str());
    // The sheet is written even when lenses fail; only the exit status reports them.
    return failures ? 1 : 0;
}
