#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/LSAureltLens.h"
#include "effects/LSKaleidoscopeLens.h"
#include "effects/LSNormalLens.h"
#include "effects/LSPictureLens.h"
#include "effects/LSQuilLens.h"
#include "effects/LSSorrelinaLens.h"
#include "effects/LSWibbetLens.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "platform/gpu/GlQueue.h"
#include "platform/media/FaceDetector.h"
#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/View.h"
#include "tests/effects/CameraFaceLensFixture.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/PixelReference.h"

namespace {

using effects::test::CameraFaceLensRenderTest;
using gpu::test::pixelAt;

struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    void add(int x, int y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    bool empty() const { return maxX < 0; }
    float width() const { return float(maxX - minX + 1); }
    float height() const { return float(maxY - minY + 1); }
    graphics::Point centre() const { return {float(minX + maxX + 1) / 2, float(minY + maxY + 1) / 2}; }
};

// The face ring's pure red, away from the red mark along the right edge of the texture.
Box ringIn(const graphics::Image& out) {
    Box ring;
    for (int y = 0; y < out.pixelHeight(); ++y)
        for (int x = 0; x < int(0.88f * float(out.pixelWidth())); ++x) {
            const auto p = pixelAt(out, x, y);
            if (p.r > 240 && p.g < 15 && p.b < 15) ring.add(x, y);
        }
    return ring;
}

// The centre of the pixels of one colour of the face debug drawing.
graphics::Point centreOfColour(const graphics::Image& out, gpu::test::Rgba colour) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < out.pixelHeight(); ++y)
        for (int x = 0; x < int(0.88f * float(out.pixelWidth())); ++x) {
            const auto p = pixelAt(out, x, y);
            if (std::abs(p.r - colour.r) < 6 && std::abs(p.g - colour.g) < 6 && std::abs(p.b - colour.b) < 6)
                sx += x + 0.5, sy += y + 0.5, ++n;
        }
    return n ? graphics::Point{float(sx / n), float(sy / n)} : graphics::Point{-1000, -1000};
}

// The pale disc the face debug lens sets off from the left eye lies below the eye and a little
// towards the face's middle, in the upright face: the drawing is turned as the lens is told the
// frames stand.
void expectDiscBelowTheLeftEye(const graphics::Image& out) {
    const auto eye = centreOfColour(out, {0, 255, 0, 255});
    const auto disc = centreOfColour(out, {179, 255, 179, 255});
    const float unit = float(std::max(out.pixelWidth(), out.pixelHeight()));
    EXPECT_NEAR(disc.x - eye.x, 0.025f * unit, 1.5f);
    EXPECT_NEAR(disc.y - eye.y, 0.075f * unit, 1.5f);
}

TEST_F(CameraFaceLensRenderTest, TheFaceDebugRingIsRoundOnBothCamerasAndSitsOnTheFace) {
    for (const auto position : bothCameras()) {
        SCOPED_TRACE(position == media::CameraPosition::Back ? "back camera" : "front camera");
        // Before any face: the default ring about the centre, as round as the frame is wide.
        auto lens = LSNormalLens::create();
        const auto plain = renderOnCamera(*lens, position);
        ASSERT_TRUE(plain);
        const Box fallback = ringIn(*plain);
        ASSERT_FALSE(fallback.empty());
        EXPECT_NEAR(fallback.width() / fallback.height(), 1.0, 0.05);
        expectDiscBelowTheLeftEye(*plain);

        // The faces the screen finds in the still, handed over as it hands them.
        auto faced = LSNormalLens::create();
        const auto out = renderOnCamera(*faced, position, [&] { faced->facesDetected(faces_, 1); });
        ASSERT_TRUE(out);
        const Box ring = ringIn(*out);
        ASSERT_FALSE(ring.empty());
        EXPECT_NEAR(ring.width() / ring.height(), 1.0, 0.05);
        EXPECT_NEAR(ring.centre().x, faceCentre().x, 3);
        EXPECT_NEAR(ring.centre().y, faceCentre().y, 3);
        // Round the face, a little wider than the detector's box.
        EXPECT_GT(ring.width(), faces_.front().bounds.size.width);
        EXPECT_LT(ring.width(), 1.6f * faces_.front().bounds.size.width);
        expectDiscBelowTheLeftEye(*out);
    }
}

// The hole of a picture lens: where its picture with the hole is transparent, in its pixels.
Box holeOf(const graphics::Image& picture) {
    const auto rgba = picture.convertedTo(graphics::PixelFormat::RGBA);
    Box hole;
    for (int y = 0; y < rgba->pixelHeight(); ++y)
        for (int x = 0; x < rgba->pixelWidth(); ++x)
            if (pixelAt(*rgba, x, y).a < 128) hole.add(x, y);
    return hole;
}

TEST_F(CameraFaceLensRenderTest, EachPictureLensShowsTheFaceInItsHoleOnBothCameras) {
    struct Picture {
        const char* name;
        std::function<std::shared_ptr<LSPictureLens>()> make;
        const char* holePattern;
    };
    // Wibbet's hole holds a face too small for the detector, and Quil prints it in four greys; their
    // renders are looked at instead.
    const Picture pictures[] = {{"sorrelina", [] { return LSSorrelinaLens::create(); }, "sorrelina_%@.png"},
                                {"aurelt", [] { return LSAureltLens::create(); }, "aurelt_%@.png"}};
    const auto detector = media::FaceDetector::create();
    for (const auto& picture : pictures) {
        for (const auto position : bothCameras()) {
            const bool back = position == media::CameraPosition::Back;
            SCOPED_TRACE(std::string(picture.name) + (back ? " back camera" : " front camera"));
            auto lens = picture.make();
            const auto out = renderOnCamera(*lens, position);
            ASSERT_TRUE(out);
            const auto withHole = lens->pictureNamed(picture.holePattern);
            ASSERT_TRUE(withHole);
            const Box hole = holeOf(*withHole);
            ASSERT_FALSE(hole.empty());
            foundation::ErrorPtr error;
            const auto found = detector->featuresInImage(*out, &error);
            ASSERT_EQ(found.size(), 1u);
            const auto& b = found.front().bounds;
            const graphics::Point centre{b.origin.x + b.size.width / 2,
                                         float(out->pixelHeight()) - (b.origin.y + b.size.height / 2)};
            EXPECT_GT(centre.x, float(hole.minX));
            EXPECT_LT(centre.x, float(hole.maxX));
            EXPECT_GT(centre.y, float(hole.minY));
            EXPECT_LT(centre.y, float(hole.maxY));
        }
    }
}

// so a flip about that line shows only once the centre is off the middle.
TEST_F(CameraFaceLensRenderTest, TheKaleidoscopeFoldsEitherCamerasFramesAsItFoldsAPicture) {
    const graphics::Point offCentre{0.4f, 0.6f};
    auto pictureLens = LSKaleidoscopeLens::create();
    pictureLens->forcelyLoadLens();
    pictureLens->setFlipSizeForRatio(true);
    pictureLens->effectFilter()->setCenter(offCentre);
    const auto picture = effects::test::renderThroughLens(*pictureLens, frame_);
    ASSERT_TRUE(picture);
    for (const auto position : bothCameras()) {
        SCOPED_TRACE(position == media::CameraPosition::Back ? "back camera" : "front camera");
        auto lens = LSKaleidoscopeLens::create();
        lens->forcelyLoadLens();
        lens->effectFilter()->setCenter(offCentre);
        const auto out = renderOnCamera(*lens, position);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->pixelWidth(), picture->pixelWidth());
        ASSERT_EQ(out->pixelHeight(), picture->pixelHeight());
        int worst = 0;
        for (int y = 0; y < out->pixelHeight(); ++y)
            for (int x = 0; x < out->pixelWidth(); ++x) {
                const auto a = pixelAt(*out, x, y), b = pixelAt(*picture, x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        EXPECT_LE(worst, 2);
    }
}

// The part of a picture lens's output that shows a mark on the face: the frame is drawn twice,
// with a disc about the face's centre (a third of the face wide) white and then black, and the
// pixels that change show the disc, whatever the painting does to the face's colours.
struct Footprint {
    Box box;
    graphics::Point centre{-1000, -1000};
    int pixels = 0;
};

graphics::ImagePtr withFaceMarked(const graphics::Image& frame, const graphics::Rect& bounds, int level) {
    const auto rgba = frame.convertedTo(graphics::PixelFormat::RGBA);
    const float cx = bounds.origin.x + bounds.size.width / 2;
    const float cy = float(frame.pixelHeight()) - (bounds.origin.y + bounds.size.height / 2);
    const float radius = bounds.size.width / 6;
    const auto marked = gpu::test::makeImage(frame.pixelWidth(), frame.pixelHeight(), [&](int x, int y) {
        if (std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) <= radius)
            return gpu::test::Rgba{level, level, level, 255};
        return pixelAt(*rgba, x, y);
    });
    return marked->convertedTo(graphics::PixelFormat::BGRX);
}

Footprint footprintOf(const graphics::Image& light, const graphics::Image& dark) {
    Footprint f;
    double sx = 0, sy = 0;
    for (int y = 0; y < light.pixelHeight(); ++y)
        for (int x = 0; x < light.pixelWidth(); ++x) {
            const auto a = pixelAt(light, x, y), b = pixelAt(dark, x, y);
            if (std::max({a.r - b.r, a.g - b.g, a.b - b.b}) < 60) continue;
            f.box.add(x, y);
            sx += x + 0.5, sy += y + 0.5, ++f.pixels;
        }
    if (f.pixels) f.centre = {float(sx / f.pixels), float(sy / f.pixels)};
    return f;
}

struct PictureLensCase {
    const char* name;
    std::function<std::shared_ptr<LSPictureLens>()> make;
    const char* holePattern;
};

const std::vector<PictureLensCase>& pictureLenses() {
    static const std::vector<PictureLensCase> lenses{
        {"sorrelina", [] { return LSSorrelinaLens::create(); }, "sorrelina_%@.png"},
        {"wibbet", [] { return LSWibbetLens::create(); }, "wibbet_%@.png"},
        {"aurelt", [] { return LSAureltLens::create(); }, "aurelt_%@.png"},
        {"quil", [] { return LSQuilLens::create(); }, "quil_%@.png"},
    };
    return lenses;
}

// Where the face lands in each picture lens, whatever its painting does to the face's colours:
// about the middle of the hole and as round as it is, not squeezed into the picture's shape.
TEST_F(CameraFaceLensRenderTest, EachPictureLensShowsTheFacesMiddleUnsqueezedInItsHole) {
    const auto& bounds = faces_.front().bounds;
    const auto light = withFaceMarked(*frame_, bounds, 255);
    const auto dark = withFaceMarked(*frame_, bounds, 0);
    for (const auto& picture : pictureLenses()) {
        for (const auto position : bothCameras()) {
            SCOPED_TRACE(std::string(picture.name) +
                         (position == media::CameraPosition::Back ? " back camera" : " front camera"));
            auto lens = picture.make();
            const auto shown = [&](const graphics::ImagePtr& frame) {
                return renderOnCamera(*lens, position, 1, frame, nullptr);
            };
            const auto lightOut = shown(light), darkOut = shown(dark);
            ASSERT_TRUE(lightOut && darkOut);
            const auto withHole = lens->pictureNamed(picture.holePattern);
            ASSERT_TRUE(withHole);
            const Box hole = holeOf(*withHole);
            const Footprint mark = footprintOf(*lightOut, *darkOut);
            ASSERT_GT(mark.pixels, 0);
            EXPECT_NEAR(mark.centre.x, hole.centre().x, 0.25f * hole.width());
            EXPECT_NEAR(mark.centre.y, hole.centre().y, 0.25f * hole.height());
            EXPECT_GT(mark.box.minX, hole.minX);
            EXPECT_LT(mark.box.maxX, hole.maxX);
            EXPECT_GT(mark.box.minY, hole.minY);
            EXPECT_LT(mark.box.maxY, hole.maxY);
            EXPECT_NEAR(mark.box.width() / mark.box.height(), 1.0, 0.1);
        }
    }
}

// A pan drags the face under a picture lens's hole the way the finger goes, on the camera (back
// and front) and on a library picture alike: every source's frames stand upright and unmirrored.
class ScriptedPan : public ui::PanGestureRecognizer {
public:
    static std::shared_ptr<ScriptedPan> make() { return std::shared_ptr<ScriptedPan>(new ScriptedPan()); }
    // The finger goes down, then moves by `by` in `view`, each step reported to `lens`.
    void drag(LSLens& lens, graphics::Point by, const ui::View& view) {
        setState(ui::GestureRecognizerState::Began);
        lens.panReceived(*this, view);
        setTranslation(by, &view);
        setState(ui::GestureRecognizerState::Changed);
        lens.panReceived(*this, view);
        setState(ui::GestureRecognizerState::Ended);
    }

private:
    ScriptedPan() = default;
};

TEST_F(CameraFaceLensRenderTest, APanMovesThePaintedFaceTheWayTheFingerGoes) {
    const auto& bounds = faces_.front().bounds;
    const auto light = withFaceMarked(*frame_, bounds, 255);
    const auto dark = withFaceMarked(*frame_, bounds, 0);
    const auto view = ui::View::create(graphics::Rect::make(0, 0, 320, 427));
    struct Source {
        const char* name;
        std::optional<media::CameraPosition> camera;
    };
    const Source sources[] = {{"back camera", media::CameraPosition::Back},
                              {"front camera", media::CameraPosition::Front},
                              {"library picture", std::nullopt}};
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        auto lens = LSSorrelinaLens::create();
        const auto face = [&] {
            const auto shown = [&](const graphics::ImagePtr& frame) {
                if (source.camera) return renderOnCamera(*lens, *source.camera, 1, frame, nullptr);
                lens->forcelyLoadLens();
                lens->setFlipSizeForRatio(true);
                return effects::test::renderThroughLens(*lens, frame);
            };
            const auto lightOut = shown(light), darkOut = shown(dark);
            return lightOut && darkOut ? footprintOf(*lightOut, *darkOut).centre
                                       : graphics::Point{-1000, -1000};
        };
        const auto start = face();
        ScriptedPan::make()->drag(*lens, {20, 0}, *view);
        const auto right = face();
        EXPECT_GT(right.x - start.x, 10);
        EXPECT_NEAR(right.y, start.y, 2);
        ScriptedPan::make()->drag(*lens, {0, 20}, *view);
        const auto down = face();
        EXPECT_GT(down.y - right.y, 10);
        EXPECT_NEAR(down.x, right.x, 2);
    }
}

}  // namespace
