#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/LSAlienLens.h"
#include "effects/LSAureltLens.h"
#include "effects/LSBlockheadLens.h"
#include "effects/LSBugEyeLens.h"
#include "effects/LSChipmunkLens.h"
#include "effects/LSDentEyeLens.h"
#include "effects/LSFrogLens.h"
#include "effects/LSKaleidoscopeLens.h"
#include "effects/LSNormalLens.h"
#include "effects/LSPictureLens.h"
#include "effects/LSQuilLens.h"
#include "effects/LSSorrelinaLens.h"
#include "effects/LSWibbetLens.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/LSFaceGeometry.h"
#include "platform/gpu/GlQueue.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/media/FaceDetector.h"
#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/View.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/PixelReference.h"
#include "tests/effects/SampledPositions.h"

namespace {

using gpu::test::pixelAt;

// The face lenses on the live camera, with the back and the front camera: a 4 × 3 frame with the
// test photograph's face in the middle, as a person holds the phone for a portrait, goes through
// the camera source and the lens as the camera screen wires them.
class CameraFaceLensRenderTest : public gpu::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        media::CameraSelection::setOption("test");
        const auto photo = graphics::ImageFile::read(std::string(TN_TEST_DATA_DIR) + "/astronaut.png");
        ASSERT_TRUE(photo);
        frame_ = graphics::cropUprightImage(*photo, graphics::Rect::make(65, 5, 320, 240));
        ASSERT_TRUE(frame_);
        frame_ = frame_->convertedTo(graphics::PixelFormat::BGRX);
        foundation::ErrorPtr error;
        faces_ = media::FaceDetector::create()->featuresInImage(*frame_, &error);
        ASSERT_EQ(faces_.size(), 1u);
    }

    // The face's centre in the frame, top-left origin, in pixels.
    graphics::Point faceCentre() const {
        const auto& b = faces_.front().bounds;
        return {b.origin.x + b.size.width / 2,
                float(frame_->pixelHeight()) - (b.origin.y + b.size.height / 2)};
    }

    // Wires `lens` to a camera on `position` as the camera screen does, shows it one frame, and
    // reads back what the lens made of it; `before` runs between the first frame and the read one.
    graphics::ImagePtr renderOnCamera(LSLens& lens, media::CameraPosition position,
                                      const std::function<void()>& before = nullptr) {
        return renderOnCamera(lens, position, 1, frame_, [&](GPUPowerfulImageStillCamera&) {
            if (before) before();
        });
    }

    // The same with the device held in `deviceOrientation` and the frame `frame`; `before` may ask
    // the camera what it tells its lenses.
    using CameraStep = std::function<void(GPUPowerfulImageStillCamera&)>;
    graphics::ImagePtr renderOnCamera(LSLens& lens, media::CameraPosition position, int deviceOrientation,
                                      const graphics::ImagePtr& frameImage, const CameraStep& before) {
        auto camera = GPUPowerfulImageStillCamera::create(gpu::CaptureSessionPreset::Photo, position);
        camera->setIsFrontFacingCamera(position == media::CameraPosition::Front);
        camera->setDeviceOrientation(deviceOrientation);
        lens.prepareForImageCapture();
        lens.setPreviewCameraPositionBack(position == media::CameraPosition::Back);
        lens.setOrientation(camera->exifOrientation());
        camera->addTarget(lens.shared_from_this());
        camera->addTarget(lens.sourceTarget(), 0);
        const media::CameraFrame frame{frameImage, 0};
        gpu::GlQueue::shared().runSync([&] { camera->processVideoFrame(frame); });
        if (before) before(*camera);
        gpu::GlQueue::shared().runSync([&] { camera->processVideoFrame(frame); });
        auto out = lens.destinationTarget()->newImageFromCurrentlyProcessedOutput();
        auto copy = out ? out->convertedTo(graphics::PixelFormat::RGBA) : nullptr;
        camera->removeAllTargets();
        return copy;
    }

    static const std::vector<media::CameraPosition>& bothCameras() {
        static const std::vector<media::CameraPosition> both{media::CameraPosition::Back,
                                                             media::CameraPosition::Front};
        return both;
    }

    graphics::ImagePtr frame_;
    std::vector<media::FaceFeature> faces_;
};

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

// --- where the face lenses put their effect ---

using effects::test::SampledPositions;
using graphics::Point;

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
Point operator*(Point a, float k) {
    return {a.x * k, a.y * k};
}
float length(Point a) {
    return std::hypot(a.x, a.y);
}

// How the scene stands in a camera frame. The camera turns its frames for the sensor only, never
// for the device, so a turned device shows the scene turned in the frame: a quarter turn of the
// device one way turns the back camera's scene one way and the front camera's, which looks the
// other way, the other.
struct SceneTurn {
    const char* name;
    int deviceOrientation;
    media::CameraPosition position;
    int quarterTurnsClockwise;

    graphics::Size frameSize(graphics::Size scene) const {
        return quarterTurnsClockwise % 2 ? graphics::Size{scene.height, scene.width} : scene;
    }
    // A point of the upright scene (top-left origin, pixels) in the frame.
    Point place(Point p, graphics::Size scene) const {
        switch (quarterTurnsClockwise) {
            case 1:
                return {scene.height - p.y, p.x};
            case 2:
                return {scene.width - p.x, scene.height - p.y};
            case 3:
                return {p.y, scene.width - p.x};
            default:
                return p;
        }
    }
    // A direction of the upright scene in the frame.
    Point turn(Point v) const {
        for (int k = 0; k < quarterTurnsClockwise; ++k) v = {-v.y, v.x};
        return v;
    }
    // A face of the upright scene as the detector reports it (bottom-left origin), in the frame.
    media::FaceFeature face(const media::FaceFeature& f, graphics::Size scene) const {
        const auto size = frameSize(scene);
        const auto moved = [&](Point bottomLeft) {
            const auto p = place({bottomLeft.x, scene.height - bottomLeft.y}, scene);
            return Point{p.x, size.height - p.y};
        };
        auto out = f;
        const auto a = moved(f.bounds.origin);
        const auto b = moved(f.bounds.origin + Point{f.bounds.size.width, f.bounds.size.height});
        out.bounds = graphics::Rect::make(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x),
                                          std::fabs(a.y - b.y));
        out.leftEyePosition = moved(f.leftEyePosition);
        out.rightEyePosition = moved(f.rightEyePosition);
        out.mouthPosition = moved(f.mouthPosition);
        return out;
    }
};

// A face in the upright scene, top-left origin, in pixels; the radius as the lens uses it, in
// pixels of its size-ratio space (one unit is the frame's longer side).
struct ScenePlace {
    Point left, right, mouth, between;
    float radius = 0;
};

enum class Anchor { LeftEye, RightEye, Mouth, Between };
enum class Shape { Round, Tall, Wide };

// One warp of a lens: its centre in the output, as the anchor feature moved by `offset` radii
// (scene right and down); the shape of its region in the upright scene, probed `probe` radii from
// the centre; and how far, in radii, its region reaches.
struct Warp {
    Anchor anchor;
    Point offset;
    Shape shape;
    float probe;
    float reach;
};

struct FaceLens {
    const char* name;
    std::function<std::shared_ptr<LSLens>()> make;
    bool radiusOfEyes;  // the lens sizes its warps by the eyes, or else by the face
    // The lens's own face before any faces: the point between the eyes it anchors on and its radius.
    Point defaultBetween;
    float defaultRadius;
    // Frog moves the whole picture a little; the others leave what they do not warp in place.
    bool shiftsEverything;
    std::vector<Warp> warps;
};

const std::vector<FaceLens>& faceLenses() {
    static const std::vector<FaceLens> lenses{
        {"bug eye",
         [] { return LSBugEyeLens::create(); },
         true,
         {0.5f, 0.45f},
         0.1f,
         false,
         {{Anchor::LeftEye, {0, 0}, Shape::Tall, 0.6f, 2}, {Anchor::RightEye, {0, 0}, Shape::Tall, 0.6f, 2}}},
        // The cheeks sit below the eyes and a little outwards.
        {"chipmunk",
         [] { return LSChipmunkLens::create(); },
         true,
         {0.5f, 0.45f},
         0.1f,
         false,
         {{Anchor::LeftEye, {-0.3f, 1.25f}, Shape::Round, 0, 2},
          {Anchor::RightEye, {0.3f, 1.25f}, Shape::Round, 0, 2}}},
        // The mouth widens, and so does the brow between the eyes; both sit a little above.
        {"frog",
         [] { return LSFrogLens::create(); },
         false,
         {0.5f, 0.45f},
         0.1f,
         true,
         {{Anchor::Mouth, {0, -0.3f}, Shape::Wide, 0.35f, 1},
          {Anchor::Between, {0.1f, -0.3f}, Shape::Wide, 0.35f, 1}}},
        {"alien",
         [] { return LSAlienLens::create(); },
         false,
         {0.5f, 0.45f},
         0.1f,
         false,
         {{Anchor::Mouth, {0, 0}, Shape::Round, 0, 1.3f}}},
        // The head swells wide above the eyes.
        {"blockhead",
         [] { return LSBlockheadLens::create(); },
         true,
         {0.5f, 0.4f},
         0.2f,
         false,
         {{Anchor::Between, {0, -0.75f}, Shape::Wide, 0.6f, 4}}},
        // The dent is a tall oval between the eyes.
        {"dent eye",
         [] { return LSDentEyeLens::create(); },
         false,
         {0.5f, 0.5f},
         0.3f,
         false,
         {{Anchor::Between, {0, 0}, Shape::Tall, 0.3f, 1}}},
    };
    return lenses;
}

// The centre the displacements of a radial warp point to or from, by least squares: each pixel's
// displacement lies on the line through the pixel and the centre, whatever the warp's oval.
Point warpCentre(const SampledPositions& field, Point far, Point expected, float reach,
                 const std::vector<Point>& others) {
    double aa = 0, ab = 0, bb = 0, ac = 0, bc = 0;
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) {
            const Point p{float(x) + 0.5f, float(y) + 0.5f};
            const float own = length(p - expected);
            if (own > reach) continue;
            if (std::any_of(others.begin(), others.end(), [&](Point o) { return length(p - o) < own; }))
                continue;
            const Point d = field.displacement(x, y) - far;
            if (length(d) < 0.05f) continue;
            const double a = -d.y, b = d.x, c = double(d.x) * p.y - double(d.y) * p.x;
            aa += a * a, ab += a * b, bb += b * b, ac += a * c, bc += b * c;
        }
    const double det = aa * bb - ab * ab;
    if (std::fabs(det) < 1e-9) return {-1e6f, -1e6f};
    return {float((ac * bb - bc * ab) / det), float((aa * bc - ab * ac) / det)};
}

// How far the warp moves the picture `distance` from `centre` along `direction`, on whichever side
// lies farther from the other warps.
float moveAlong(const SampledPositions& field, Point far, Point centre, Point direction, float distance,
                const std::vector<Point>& others) {
    const auto clearance = [&](Point p) {
        float nearest = 1e9f;
        for (const auto& o : others) nearest = std::min(nearest, length(p - o));
        return nearest;
    };
    Point p = centre + direction * distance;
    const Point q = centre - direction * distance;
    if (clearance(q) > clearance(p)) p = q;
    const int x = std::clamp(int(p.x), 0, field.width() - 1), y = std::clamp(int(p.y), 0, field.height() - 1);
    return length(field.displacement(x, y) - far);
}

// Where the lens sampled each pixel of a `frameSize` frame on the camera: the position frames go
// through a fresh lens each, shown `face` (with the orientation the camera tells its lenses) or,
// without one, keeping the lens's own face.
template <class Render>
SampledPositions sampledThroughLens(const FaceLens& faceLens, graphics::Size frameSize,
                                    const media::FaceFeature* face, const Render& render) {
    graphics::ImagePtr outputs[2];
    for (const bool down : {false, true}) {
        auto lens = faceLens.make();
        outputs[down] =
            render(*lens, effects::test::positionFrame(int(frameSize.width), int(frameSize.height), down),
                   [&](GPUPowerfulImageStillCamera& camera) {
                       if (face) lens->facesDetected({*face}, camera.exifOrientation());
                   });
    }
    EXPECT_TRUE(outputs[0] && outputs[1]);
    return SampledPositions(*outputs[0], *outputs[1], frameSize);
}

// The displacement far from any face: near the frame's corners, yet far enough in that the
// samples there do not reach over the edge.
Point farDisplacement(const SampledPositions& field) {
    Point sum{0, 0};
    for (const float u : {0.15f, 0.85f})
        for (const float v : {0.15f, 0.85f})
            sum = sum + field.displacement(int(u * float(field.width())), int(v * float(field.height())));
    return sum * 0.25f;
}

TEST_F(CameraFaceLensRenderTest, FaceLensesPutTheirEffectOnTheFaceWhicheverWayTheDeviceIsHeld) {
    using media::CameraPosition;
    const graphics::Size scene{float(frame_->pixelWidth()), float(frame_->pixelHeight())};
    const float unit = std::max(scene.width, scene.height);
    const SceneTurn turns[] = {
        {"portrait, back camera", 1, CameraPosition::Back, 0},
        {"portrait, front camera", 1, CameraPosition::Front, 0},
        {"upside down, back camera", 2, CameraPosition::Back, 2},
        {"landscape left, back camera", 3, CameraPosition::Back, 1},
        {"landscape left, front camera", 3, CameraPosition::Front, 3},
        {"landscape right, back camera", 4, CameraPosition::Back, 3},
        {"landscape right, front camera", 4, CameraPosition::Front, 1},
    };
    const LSFaceGeometry geometry(scene);
    const auto& face = faces_.front();
    const auto inScene = [&](Point unitPoint) {
        return Point{unitPoint.x * scene.width, unitPoint.y * scene.height};
    };

    for (const auto& faceLens : faceLenses()) {
        for (const auto& turn : turns) {
            // The lens's own face stands upright in the frame, so it is looked at in portrait only.
            for (const bool own : {false, true}) {
                if (own && turn.quarterTurnsClockwise) continue;
                SCOPED_TRACE(std::string(faceLens.name) + ", " + turn.name +
                             (own ? ", its own face" : ", the photo's face"));
                ScenePlace place;
                if (own) {
                    place = {inScene({0.3f, 0.45f}), inScene({0.7f, 0.45f}), inScene({0.5f, 0.7f}),
                             inScene(faceLens.defaultBetween), faceLens.defaultRadius * unit};
                } else {
                    place = {
                        inScene(geometry.leftEyeOfFace(face)), inScene(geometry.rightEyeOfFace(face)),
                        inScene(geometry.mouthOfFace(face)), inScene(geometry.centerOfEyes(face)),
                        (faceLens.radiusOfEyes ? geometry.radiusOfEyes(face) : geometry.radiusOfFace(face)) *
                            unit};
                }
                const auto frameSize = turn.frameSize(scene);
                const auto turned = turn.face(face, scene);
                const auto field = sampledThroughLens(
                    faceLens, frameSize, own ? nullptr : &turned,
                    [&](LSLens& lens, const graphics::ImagePtr& frame, const CameraStep& before) {
                        return renderOnCamera(lens, turn.position, turn.deviceOrientation, frame, before);
                    });
                ASSERT_EQ(field.width(), int(frameSize.width));
                ASSERT_EQ(field.height(), int(frameSize.height));
                const Point far = faceLens.shiftsEverything ? farDisplacement(field) : Point{0, 0};

                std::vector<Point> centres;
                for (const auto& warp : faceLens.warps) {
                    const Point anchor = warp.anchor == Anchor::LeftEye    ? place.left
                                         : warp.anchor == Anchor::RightEye ? place.right
                                         : warp.anchor == Anchor::Mouth    ? place.mouth
                                                                           : place.between;
                    centres.push_back(turn.place(anchor + warp.offset * place.radius, scene));
                }
                const Point right = turn.turn({1, 0}), down = turn.turn({0, 1});
                for (size_t k = 0; k < faceLens.warps.size(); ++k) {
                    const auto& warp = faceLens.warps[k];
                    std::vector<Point> others = centres;
                    others.erase(others.begin() + long(k));
                    const Point found = warpCentre(field, far, centres[k], warp.reach * place.radius, others);
                    EXPECT_LT(length(found - centres[k]), 0.2f * place.radius)
                        << "warp " << k << " centred at (" << found.x << ", " << found.y << "), not ("
                        << centres[k].x << ", " << centres[k].y << ")";
                    if (warp.shape == Shape::Round) continue;
                    const float across =
                        moveAlong(field, far, centres[k], right, warp.probe * place.radius, others);
                    const float upDown =
                        moveAlong(field, far, centres[k], down, warp.probe * place.radius, others);
                    if (warp.shape == Shape::Tall)
                        EXPECT_GT(upDown, 1.15f * across) << "warp " << k << " is not tall";
                    if (warp.shape == Shape::Wide)
                        EXPECT_GT(across, 1.15f * upDown) << "warp " << k << " is not wide";
                }
            }
        }
    }
}

// The front camera's frames are unmirrored like the back camera's and a picture's, so the
// kaleidoscope folds all three alike.
TEST_F(CameraFaceLensRenderTest, TheKaleidoscopeFoldsEitherCamerasFramesAsItFoldsAPicture) {
    auto pictureLens = LSKaleidoscopeLens::create();
    pictureLens->forcelyLoadLens();
    pictureLens->setFlipSizeForRatio(true);
    const auto picture = effects::test::renderThroughLens(*pictureLens, frame_);
    ASSERT_TRUE(picture);
    for (const auto position : bothCameras()) {
        SCOPED_TRACE(position == media::CameraPosition::Back ? "back camera" : "front camera");
        auto lens = LSKaleidoscopeLens::create();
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
