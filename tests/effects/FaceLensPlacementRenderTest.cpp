#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/LSAlienLens.h"
#include "effects/LSBlockheadLens.h"
#include "effects/LSBugEyeLens.h"
#include "effects/LSChipmunkLens.h"
#include "effects/LSDentEyeLens.h"
#include "effects/LSFrogLens.h"
#include "imaging/LSFaceGeometry.h"
#include "tests/effects/CameraFaceLensFixture.h"
#include "tests/effects/SampledPositions.h"
#include "tests/effects/WarpTestSupport.h"

// Where the face-feature, blockhead and dent lenses put their effect on the camera's frames: on
// the face they are shown (the test photograph's, or their own before any), with the device held
// every way, back and front camera alike.
namespace {

using effects::test::CameraFaceLensRenderTest;

using effects::test::SampledPositions;
using graphics::Point;
using namespace effects::test::warp;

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
        // Its mouth shrinks in a circle; its eyes lie inside that circle on a real face, where the
        // two warps cannot be told apart (the filter's own warp tests place them).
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
                    if (warp.shape == Shape::Tall) {
                        EXPECT_GT(upDown, 1.15f * across) << "warp " << k << " is not tall";
                    }
                    if (warp.shape == Shape::Wide) {
                        EXPECT_GT(across, 1.15f * upDown) << "warp " << k << " is not wide";
                    }
                }
            }
        }
    }
}

// The front camera's frames are unmirrored like the back camera's and a picture's, so the
// kaleidoscope folds all three alike. Its wedges are symmetric about the centre's horizontal line,

}  // namespace
