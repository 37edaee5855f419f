/*
 * Exercises DrawingContext by drawing into small contexts and reading pixels back through rgbAt
 * and alphaAt. Image contexts (view convention) put the origin at the top left and count points at
 * a scale; bitmap contexts put it at the bottom left, and the tests check both wherever the result
 * differs. Covered are orientations and the two ways of drawing upright, arcs, clips, saved state,
 * filtering, transforms, tiling, drawing into an existing image, blend modes, gradients,
 * stretchable images, and text laid out by TextLayout. Every expected pixel follows from the
 * coordinates given, so changing a rectangle means recounting the pixels checked.
 */
#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/DrawingStateSaver.h"
#include "platform/graphics/TextLayout.h"
#include "tests/platform/graphics/TestPictures.h"

using namespace graphics;
using namespace graphics::testing;

namespace {

// Colours as read back by rgbAt, in red, green, blue order.
constexpr Rgb kRed{255, 0, 0}, kBlack{0, 0, 0}, kBlue{0, 0, 255};
constexpr float kPi = std::numbers::pi_v<float>;

// Meaningful on contexts made with false as the second argument: their untouched pixels stay at
// alpha zero, as the tests below expect.
bool painted(const Image& image, int x, int y) {
    return alphaAt(image, x, y) > 0;
}

}  // namespace

// Rectangle (0,0,2,1) fills row 0 of the image in the view convention. In the bitmap one y counts
// up from the bottom, so in a 4-pixel-high context it fills row 3.
TEST(DrawingContext, ViewConventionHasOriginTopLeftAndBitmapBottomLeft) {
    for (const auto convention : {DrawingConvention::View, DrawingConvention::Bitmap}) {
        auto ctx = convention == DrawingConvention::View
                       ? DrawingContext::createImageContext({4, 4}, false, 1)
                       : DrawingContext::createBitmapContext(4, 4, false);
        ASSERT_TRUE(ctx);
        ctx->setFillColor(Color::redColor());
        ctx->fillRect(Rect::make(0, 0, 2, 1));
        auto image = ctx->makeImage();
        const int paintedRow = convention == DrawingConvention::View ? 0 : 3;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool inside = y == paintedRow && x < 2;
                EXPECT_EQ(painted(*image, x, y), inside) << x << "," << y;
                if (inside) {
                    EXPECT_EQ(rgbAt(*image, x, y), kRed);
                }
            }
        }
    }
}

// At scale 2, 3 by 2 points make 6 by 4 pixels. The point rectangle (1,0,1,1) covers pixels x 2 to
// 3 and y 0 to 1, so (2,1) is white while its neighbours (1,1), (4,1) and (2,2) keep the opaque
// context's black.
TEST(DrawingContext, ImageContextCountsPointsAtItsScale) {
    auto ctx = DrawingContext::createImageContext({3, 2}, true, 2);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->pixelWidth(), 6);
    EXPECT_EQ(ctx->pixelHeight(), 4);
    ctx->setFillColor(Color::whiteColor());
    ctx->fillRect(Rect::make(1, 0, 1, 1));
    auto image = ctx->makeImage();
    EXPECT_EQ(image->format(), PixelFormat::BGRX);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size{3, 2}));
    EXPECT_EQ(rgbAt(*image, 2, 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(rgbAt(*image, 1, 1), kBlack);
    EXPECT_EQ(rgbAt(*image, 4, 1), kBlack);
    EXPECT_EQ(rgbAt(*image, 2, 2), kBlack);

    // Sizes from float arithmetic that land a hair above a whole pixel are not rounded up to one more.
    EXPECT_EQ(DrawingContext::createImageContext({720.00006f, 10}, false, 1)->pixelWidth(), 720);
    // A zero-width size gives no context, and neither does a bitmap 100000 pixels wide.
    EXPECT_FALSE(DrawingContext::createImageContext({0, 10}, false, 1));
    EXPECT_FALSE(DrawingContext::createBitmapContext(100000, 1, false));
}

// Every orientation shows upright through drawImage in both conventions.
TEST(DrawingContext, DrawImageHonoursEveryOrientationInBothConventions) {
    // storedFor gives pixels stored for EXIF orientation 1 to 8, tagged so that they show as
    // quadrantPicture. Nearest-neighbour sampling lets the comparison demand zero difference.
    const auto shown = quadrantPicture(6, 4);
    for (int exif = 1; exif <= 8; ++exif) {
        const auto stored = storedFor(*shown, exif);
        for (const auto convention : {DrawingConvention::View, DrawingConvention::Bitmap}) {
            auto ctx = convention == DrawingConvention::View
                           ? DrawingContext::createImageContext({6, 4}, false, 1)
                           : DrawingContext::createBitmapContext(6, 4, false);
            ctx->setInterpolationQuality(InterpolationQuality::None);
            ctx->drawImage(*stored, Rect::make(0, 0, 6, 4));
            EXPECT_EQ(maxDifference(*ctx->makeImage(), *shown), 0)
                << "exif " << exif << " convention " << int(convention);
        }
    }
}

// The redraw-upright recipe of a bitmap context (a transform per orientation, then the stored bitmap drawn
// into the plain or transposed rectangle) must agree with drawImage.
TEST(DrawingContext, BitmapRecipeWithOrientationTransformDrawsUpright) {
    const float w = 6, h = 4;
    const auto shown = quadrantPicture(6, 4);
    for (int exif = 1; exif <= 8; ++exif) {
        const auto stored = storedFor(*shown, exif);
        const ImageOrientation o = stored->orientation();
        // Rotations turn the stored bitmap upright, and the mirror flips across the width of the
        // rectangle drawn into: w for the plain one, h for the transposed one. DownMirrored takes
        // both a rotation and a flip.
        AffineTransform t;
        if (o == ImageOrientation::Down || o == ImageOrientation::DownMirrored)
            t = t.translated(w, h).rotated(kPi);
        if (o == ImageOrientation::Left || o == ImageOrientation::LeftMirrored)
            t = t.translated(w, 0).rotated(kPi / 2);
        if (o == ImageOrientation::Right || o == ImageOrientation::RightMirrored)
            t = t.translated(0, h).rotated(-kPi / 2);
        if (o == ImageOrientation::UpMirrored || o == ImageOrientation::DownMirrored)
            t = t.translated(w, 0).scaled(-1, 1);
        if (o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored)
            t = t.translated(h, 0).scaled(-1, 1);

        auto ctx = DrawingContext::createBitmapContext(6, 4, false);
        ctx->concatCTM(t);
        ctx->setInterpolationQuality(InterpolationQuality::None);
        // Sideways orientations store the picture transposed, so the bitmap is drawn into an h by
        // w rectangle before the transform turns it.
        ctx->drawBitmap(*stored, isSideways(o) ? Rect::make(0, 0, h, w) : Rect::make(0, 0, w, h));
        EXPECT_EQ(maxDifference(*ctx->makeImage(), *shown), 0) << "exif " << exif;
    }
}

// Stored for orientation 6, the 2 by 4 picture is 4 by 2 pixels, which at scale 2 is 1 by 2 points
// once turned. At point (1,1) of a scale-2 context it covers pixels x 2 to 3 and y 2 to 5, so
// (2,2) is the red top left, (3,5) the white bottom right, and (4,2) and (2,6), just outside, stay
// clear.
TEST(DrawingContext, DrawImageAtPointUsesTheSizeInPoints) {
    // Stored 4 by 2 at scale 2, turned: 1 by 2 points as shown.
    const auto picture =
        storedFor(*quadrantPicture(2, 4), 6)->withScaleAndOrientation(2, ImageOrientation::Right);
    auto ctx = DrawingContext::createImageContext({4, 4}, false, 2);
    ctx->setInterpolationQuality(InterpolationQuality::None);
    ctx->drawImageAtPoint(*picture, {1, 1});
    const auto image = ctx->makeImage();
    EXPECT_EQ(rgbAt(*image, 2, 2), kRed);
    EXPECT_EQ(rgbAt(*image, 3, 5), (Rgb{255, 255, 255}));
    EXPECT_FALSE(painted(*image, 4, 2));
    EXPECT_FALSE(painted(*image, 2, 6));
}

TEST(DrawingContext, DrawBitmapPutsFirstRowAtMaxYOfTheRect) {
    const auto picture = quadrantPicture(2, 2);  // red, green over blue, white
    auto view = DrawingContext::createImageContext({2, 2}, false, 1);
    // drawBitmap puts the first row at the rectangle's max y. Where y points down that is the
    // bottom, so pixel (0,0) shows the bottom-left quadrant, blue. In the bitmap context max y is
    // the top, so the same pixel shows red.
    view->drawBitmap(*picture, Rect::make(0, 0, 2, 2));
    EXPECT_EQ(rgbAt(*view->makeImage(), 0, 0), kBlue);  // upside down where y points down
    auto bitmap = DrawingContext::createBitmapContext(2, 2, false);
    bitmap->drawBitmap(*picture, Rect::make(0, 0, 2, 2));
    EXPECT_EQ(rgbAt(*bitmap->makeImage(), 0, 0), kRed);
}

// An arc from twelve o'clock towards increasing angles runs clockwise on screen in the view convention and
// counter-clockwise (towards three o'clock from six) in the bitmap one, as the countdown ring relies on.
TEST(DrawingContext, ArcDirectionFollowsTheConvention) {
    for (const auto convention : {DrawingConvention::View, DrawingConvention::Bitmap}) {
        auto ctx = convention == DrawingConvention::View
                       ? DrawingContext::createImageContext({40, 40}, false, 1)
                       : DrawingContext::createBitmapContext(40, 40, false);
        ctx->setLineWidth(4);
        ctx->setStrokeColor(Color::whiteColor().withAlpha(0.5f));
        ctx->beginPath();
        // The arc has centre (20,20) and radius 14, sweeps a quarter turn from -π/2 to 0, and is
        // drawn with a 4-wide stroke covering radii 12 to 16.
        ctx->addArc({20, 20}, 14, -kPi / 2, 0.25f * 2 * kPi - kPi / 2, false);
        ctx->strokePath();
        auto image = ctx->makeImage();
        // 45 degrees along the quarter: screen top right in the view convention, bottom right in the bitmap
        // one.
        const int onArcY = convention == DrawingConvention::View ? 10 : 29;
        EXPECT_TRUE(painted(*image, 30, onArcY));
        EXPECT_NEAR(alphaAt(*image, 30, onArcY), 128, 2);
        // (9, onArcY) and (30, 39 - onArcY) lie on the ring, about 14.9 and 13.5 from the centre,
        // but in quarters the sweep does not cover. The centre is inside the ring.
        EXPECT_FALSE(painted(*image, 9, onArcY));
        EXPECT_FALSE(painted(*image, 30, 39 - onArcY));
        EXPECT_FALSE(painted(*image, 20, 20));
    }
    // No sweep, nothing drawn.
    auto ctx = DrawingContext::createImageContext({40, 40}, false, 1);
    ctx->setLineWidth(10);
    // Equal start and end angles: even with a 10-wide line, no pixel is painted.
    ctx->addArc({20, 20}, 14, -kPi / 2, -kPi / 2, false);
    ctx->strokePath();
    auto image = ctx->makeImage();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_FALSE(painted(*image, x, y));
}

TEST(DrawingContext, EllipsesClipsAlphaAndSavedState) {
    auto ctx = DrawingContext::createImageContext({20, 20}, true, 1);
    ctx->setFillColor(Color::blueColor());
    ctx->fillRect(Rect::make(0, 0, 20, 20));

    ctx->saveGState();
    ctx->clipToRect(Rect::make(0, 0, 10, 20));
    ctx->setFillColor(Color::redColor());
    // With a half-alpha red ellipse over blue, (5,10) becomes about 128 red and 127 blue, the
    // expected value at 790. The clip keeps the right half blue.
    ctx->setAlpha(0.5f);
    ctx->fillEllipseInRect(Rect::make(0, 0, 20, 20));
    ctx->restoreGState();
    // After restoreGState the fill colour, full alpha and the missing clip all come back, so this
    // square covers (19,0) in solid blue.
    ctx->fillRect(Rect::make(18, 0, 2, 2));  // blue again, full alpha, no clip

    auto image = ctx->makeImage();
    EXPECT_LE(maxDifference(rgbAt(*image, 5, 10), Rgb{128, 0, 127}),
              2);                             // half red over blue, inside the clip
    EXPECT_EQ(rgbAt(*image, 15, 10), kBlue);  // clipped away
    EXPECT_EQ(rgbAt(*image, 1, 1), kBlue);    // outside the ellipse
    EXPECT_EQ(rgbAt(*image, 19, 0), kBlue);
    // With no saved state left, restoring changes nothing: the fill colour stays blue rather than
    // becoming the red set inside the save.
    ctx->restoreGState();  // unbalanced: ignored
    ctx->fillRect(Rect::make(0, 0, 1, 1));
    EXPECT_EQ(rgbAt(*ctx->makeImage(), 0, 0), kBlue);

    // A stroked rect lands on its edges only.
    auto strokes = DrawingContext::createBitmapContext(10, 10, false);
    strokes->setStrokeColor(Color::greenColor());
    strokes->setLineWidth(2);
    strokes->strokeRect(Rect::make(2, 2, 6, 6));
    auto s = strokes->makeImage();
    EXPECT_EQ(rgbAt(*s, 2, 5), (Rgb{0, 255, 0}));
    EXPECT_FALSE(painted(*s, 5, 5));
}

TEST(DrawingContext, InterpolationQualityChoosesTheFilter) {
    auto picture = Image::create(2, 1, PixelFormat::BGRAPremultiplied);
    uint8_t* p = picture->mutablePixels();
    // In premultiplied BGRA the first pixel has only alpha set to 255, which makes it black; the
    // second has every byte at 255, which makes it white. The test relies on the blue, green and
    // red bytes of the first starting at zero.
    p[3] = 255, p[4] = p[5] = p[6] = p[7] = 255;  // black, white
    auto draw = [&](InterpolationQuality quality) {
        auto ctx = DrawingContext::createBitmapContext(16, 1, false);
        ctx->setInterpolationQuality(quality);
        ctx->drawImage(*picture, Rect::make(0, 0, 16, 1));
        return ctx->makeImage();
    };
    const auto nearest = draw(InterpolationQuality::None);
    // Nearest sampling stretches the two pixels across 16: columns 0 to 7 are black and 8 to 15
    // white, with no grey between.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(rgbAt(*nearest, x, 0)[0], x < 8 ? 0 : 255);
    for (const auto quality :
         {InterpolationQuality::Default, InterpolationQuality::Low, InterpolationQuality::High}) {
        const auto smooth = draw(quality);
        int blended = 0;
        for (int x = 0; x < 16; ++x) blended += rgbAt(*smooth, x, 0)[0] > 10 && rgbAt(*smooth, x, 0)[0] < 245;
        // Every smoothing quality must give at least two pixels of real grey, between 10 and 245,
        // where black meets white.
        EXPECT_GE(blended, 2) << int(quality);
        // Edges stay solid: padding, not transparency, beyond the picture.
        EXPECT_EQ(alphaAt(*smooth, 0, 0), 255);
        EXPECT_EQ(alphaAt(*smooth, 15, 0), 255);
    }

    // Shrunk eight times, a one-pixel white line every eight pixels is a faint grey everywhere with the
    // default quality; point or two-tap sampling would hit the lines or miss them.
    auto lines = Image::create(64, 8, PixelFormat::BGRAPremultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* q = lines->mutablePixels() + size_t(y) * lines->bytesPerRow() + size_t(x) * 4;
            // A white column every 8 pixels averages to 255 / 8 ≈ 32 when eight columns become
            // one. Columns 0 and 7 are not checked, since they sit at the edges of the picture.
            q[0] = q[1] = q[2] = x % 8 == 0 ? 255 : 0, q[3] = 255;
        }
    auto ctx = DrawingContext::createBitmapContext(8, 1, false);
    ctx->drawImage(*lines, Rect::make(0, 0, 8, 1));
    const auto shrunk = ctx->makeImage();
    for (int x = 1; x < 7; ++x) EXPECT_NEAR(rgbAt(*shrunk, x, 0)[0], 32, 16) << x;
}

TEST(DrawingContext, TransformsTilesAndDrawingIntoAnImage) {
    auto ctx = DrawingContext::createImageContext({8, 8}, false, 1);
    ctx->translateCTM(4, 0);
    ctx->scaleCTM(2, 2);
    const AffineTransform t = ctx->currentTransform();
    // translateCTM then scaleCTM maps a point by scaling first, then translating: (1,1) becomes
    // (1·2 + 4, 1·2) = (6,2). The unit square therefore fills pixels 4 to 5 and 0 to 1.
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{6, 2}));
    ctx->setFillColor(Color::redColor());
    ctx->fillRect(Rect::make(0, 0, 1, 1));  // lands on pixels 4-5, 0-1
    auto image = ctx->makeImage();
    EXPECT_TRUE(painted(*image, 5, 1));
    EXPECT_FALSE(painted(*image, 3, 1));
    EXPECT_FALSE(painted(*image, 6, 2));
    // A zero scale would be singular, so the context keeps its transform. The square at (0,2) then
    // fills pixels 4 to 5 and 4 to 5, which includes (5,5).
    ctx->scaleCTM(0, 1);  // singular: ignored, the context keeps working
    ctx->fillRect(Rect::make(0, 2, 1, 1));
    EXPECT_TRUE(painted(*ctx->makeImage(), 5, 5));
    EXPECT_FALSE(painted(*image, 5, 5));  // an image taken earlier is a copy

    const auto tile = quadrantPicture(2, 2);
    auto tiled = DrawingContext::createImageContext({6, 6}, false, 1);
    tiled->setInterpolationQuality(InterpolationQuality::None);
    // Tiling a 2 by 2 tile from its 2 by 2 rectangle fills the whole 6 by 6 context, each pixel
    // repeating tile pixel (x % 2, y % 2).
    tiled->drawTiledImage(*tile, Rect::make(0, 0, 2, 2));
    auto t6 = tiled->makeImage();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(rgbAt(*t6, x, y), rgbAt(*tile, x % 2, y % 2));

    // A 4 by 4 image at scale 2 is 2 by 2 points. Point square (1,1) is pixels 2 to 3, so (3,3)
    // turns white while (1,1) keeps its black.
    auto target = Image::create(4, 4, PixelFormat::BGRX, 2);
    auto onTarget = DrawingContext::createForImage(target, DrawingConvention::View);
    ASSERT_TRUE(onTarget);
    EXPECT_EQ(onTarget->size(), (Size{2, 2}));
    onTarget->setFillColor(Color::whiteColor());
    onTarget->fillRect(Rect::make(1, 1, 1, 1));
    EXPECT_EQ(rgbAt(*target, 3, 3), (Rgb{255, 255, 255}));
    EXPECT_EQ(rgbAt(*target, 1, 1), kBlack);
    // An RGBA image gives no context.
    EXPECT_FALSE(
        DrawingContext::createForImage(Image::create(4, 4, PixelFormat::RGBA), DrawingConvention::View));
}

TEST(DrawingContext, StateSaverRestoresWhenTheScopeEnds) {
    auto ctx = DrawingContext::createImageContext({4, 4}, false, 1);
    ctx->setFillColor(Color::blueColor());
    {
        // Everything changed inside the scope is undone when the saver is destroyed. If the blend
        // mode, clip, transform or fill colour had survived, the full blue fill afterwards would
        // miss some pixels or show another colour.
        const DrawingStateSaver saver(*ctx);
        ctx->translateCTM(2, 0);
        ctx->clipToRect(Rect::make(0, 0, 1, 1));
        ctx->setFillColor(Color::redColor());
        ctx->setBlendMode(BlendMode::SourceAtop);  // on a clear context it would draw nothing
        ctx->fillRect(Rect::make(0, 0, 4, 4));
    }
    EXPECT_TRUE(ctx->currentTransform().isIdentity());
    ctx->fillRect(Rect::make(0, 0, 4, 4));
    const auto image = ctx->makeImage();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(rgbAt(*image, x, y), kBlue) << x << "," << y;
}

TEST(DrawingContext, RoundedRectsGradientsAndDrawingOnlyOverWhatIsThere) {
    auto ctx = DrawingContext::createImageContext({20, 20}, false, 1);
    ctx->beginPath();
    // The radius is cut to 5, half of 10, so corner pixel (0,0) stays clear. The gradient runs
    // from red at y 0 to blue at y 10.
    ctx->addRoundedRect(Rect::make(0, 0, 20, 10), 100);  // the radius shrinks to half the height
    ctx->fillPathWithLinearGradient({0, 0}, {0, 10}, Color::redColor(), Color::blueColor());
    auto image = ctx->makeImage();
    EXPECT_FALSE(painted(*image, 0, 0)) << "rounded-off corner";
    EXPECT_GT(rgbAt(*image, 10, 0)[0], 200) << "red at the top";
    EXPECT_GT(rgbAt(*image, 10, 9)[2], 200) << "blue at the bottom";

    // SourceAtop paints only where something is already drawn: the rounded rectangle turns green,
    // while the empty lower half and the cut corners stay clear.
    ctx->setBlendMode(BlendMode::SourceAtop);
    ctx->setFillColor(Color::greenColor());
    ctx->fillRect(Rect::make(0, 0, 20, 20));
    image = ctx->makeImage();
    EXPECT_EQ(rgbAt(*image, 10, 5), (Rgb{0, 255, 0})) << "over what was drawn";
    EXPECT_FALSE(painted(*image, 10, 15)) << "nothing where nothing was";
    EXPECT_FALSE(painted(*image, 0, 0));
}

TEST(DrawingContext, StretchableImageKeepsItsCaps) {
    // 3 red, 4 green, 3 blue columns; caps of 3 on each side.
    auto image = Image::create(10, 2, PixelFormat::RGBA, 1);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 10; ++x) {
            uint8_t* p = image->mutablePixels() + y * image->bytesPerRow() + x * 4;
            p[0] = x < 3 ? 255 : 0, p[1] = (x >= 3 && x < 7) ? 255 : 0, p[2] = x >= 7 ? 255 : 0, p[3] = 255;
        }
    }
    auto context = DrawingContext::createImageContext({40, 2}, true, 1);
    // The 3-column caps keep their width and only the 4 green columns stretch, to fill columns 3
    // to 36 of 40. Red then stays in columns 0 to 2 and blue in 37 to 39; the tolerance of 40
    // allows for blending at the joins.
    context->drawStretchableImage(*image, EdgeInsets{0, 3, 0, 3}, Rect::make(0, 0, 40, 2));
    const auto out = context->makeImage();
    struct Case {
        int x;
        Rgb want;
    };
    for (const Case& c : {Case{0, kRed}, Case{2, kRed}, Case{4, {0, 255, 0}}, Case{20, {0, 255, 0}},
                          Case{35, {0, 255, 0}}, Case{37, kBlue}, Case{39, kBlue}})
        EXPECT_LE(maxDifference(rgbAt(*out, c.x, 1), c.want), 40) << "column " << c.x;
}

namespace {

// The box of pixels darker than mid grey, as {minX, minY, maxX, maxY}; minX is -1 when there is none.
std::array<int, 4> inkBox(const Image& image) {
    // The green channel alone decides, so both black text and a red shadow count as ink.
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (rgbAt(image, x, y)[1] >= 128) continue;
            // The first dark pixel found starts the box; every later one widens it through the min
            // and max below.
            if (box[0] < 0) box = {x, y, x, y};
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        }
    }
    return box;
}

}  // namespace

TEST(DrawingContext, TextIsSetInItsFrame) {
    const Font font = Font::systemFont(12);
    const std::string longText = "A line of text far too long to stand in the width it is given here";
    TextLayout oneLine;
    oneLine.setText("Measure", {font});
    // The height of one laid-out line is the unit for the expectations in the cases below.
    const float lineHeight = oneLine.size().height;
    ASSERT_GT(lineHeight, 10);

    struct Case {
        const char* what;
        std::string text;
        TextFrame frame;
        int lines;       // lines the layout holds
        int minX, maxX;  // where its ink may lie, in pixels of a 200-point-wide context at scale 1
    };
    const Case cases[] = {
        {"cut with an ellipsis", longText, {font, 100, 1}, 1, 0, 100},
        {"wrapped to two lines", longText, {font, 100, 2}, 2, 0, 100},
        {"as many lines as the height holds", longText, {font, 100, 0, lineHeight * 3.5f}, 3, 0, 100},
        {"no width: one long line", longText, {font, -1, 0}, 1, 0, 200},
        {"right aligned", "Right", {font, 200, 1, 0, TextAlignment::Right}, 1, 150, 200},
        {"centred", "Mid", {font, 200, 1, 0, TextAlignment::Center}, 1, 80, 120},
    };
    for (const Case& c : cases) {
        TextLayout layout;
        EXPECT_TRUE(layout.setText(c.text, c.frame));
        // The layout's height must be within half a line of lines × lineHeight.
        EXPECT_NEAR(layout.size().height, c.lines * lineHeight, lineHeight / 2) << c.what;
        auto ctx = DrawingContext::createImageContext({200, 80}, true, 1);
        ctx->setFillColor(Color::whiteColor());
        ctx->fillRect(Rect::make(0, 0, 200, 80));
        ctx->drawText(layout, {0, 10}, Color::blackColor());
        const auto box = inkBox(*ctx->makeImage());
        ASSERT_GE(box[0], 0) << c.what << ": no ink";
        EXPECT_GE(box[0], c.minX) << c.what;
        EXPECT_LE(box[2], c.maxX) << c.what;
        // The text is drawn at y 10 in an opaque white context at scale 1, so ink must start at
        // row 10 or below and end within the height of its lines.
        EXPECT_GE(box[1], 10) << c.what;
        EXPECT_LE(box[3], 10 + c.lines * lineHeight + 1) << c.what;
    }
}

// Frames from code may hold lengths and sizes beyond Pango's int units (an unlimited width given as
// infinity, a font scaled past all bounds); they are taken as the largest Pango holds, never converted out
// of range: the text lies as it would with no limit, in type no larger than a screen.
TEST(DrawingContext, TextFramesBeyondPangosUnitsAreLaidOutAsUnlimited) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const Font font = Font::systemFont(12);
    const std::string longText = "A line of text far too long to stand in any narrow width given to it";
    TextLayout unlimited;
    unlimited.setText(longText, {font, -1, 0});
    // Infinity, 3e9 (beyond a 32-bit int even before Pango's scaling) and NaN for the width must
    // each lay out exactly as no width at all.
    for (const TextFrame& frame : {TextFrame{font, kInfinity, 0, kInfinity}, TextFrame{font, 3e9f, 2},
                                   TextFrame{font, std::numeric_limits<float>::quiet_NaN(), 0}}) {
        TextLayout layout;
        layout.setText(longText, frame);
        EXPECT_EQ(layout.size(), unlimited.size()) << frame.width;
    }

    TextLayout huge;
    // A size of 1e30 or infinity must still give a height between 500 and 2000, the same layout
    // object being set again for each size.
    for (const float size : {1e30f, kInfinity}) {
        huge.setText("Big", {Font::systemFont(size)});
        EXPECT_GT(huge.size().height, 500) << size;
        EXPECT_LT(huge.size().height, 2000) << size;
    }
}

TEST(DrawingContext, TextShadowAndAlphaAndAKeptLayout) {
    TextLayout layout;
    EXPECT_TRUE(layout.setText("Shade", {Font::boldSystemFont(20)}));
    // Laying out is the dear part: the same text in the same frame is not laid out again.
    EXPECT_FALSE(layout.setText("Shade", {Font::boldSystemFont(20)}));
    EXPECT_TRUE(layout.setText("Shady", {Font::boldSystemFont(20), 300}));
    EXPECT_TRUE(layout.setText("Shade", {Font::boldSystemFont(20), 300}));

    // The shadow lies clear below the text, so that neither darkens the other.
    auto ctx = DrawingContext::createImageContext({100, 50}, true, 2);
    ctx->setFillColor(Color::whiteColor());
    ctx->fillRect(Rect::make(0, 0, 100, 50));
    ctx->setAlpha(0.5f);
    // The red shadow is offset 25 points down, which is 50 pixels at scale 2, so red shows only
    // below row 50. At half alpha over white, black gives a grey near 128 with equal red and
    // green, and red gives about (255, 128, 128).
    ctx->drawText(layout, {0, 0}, Color::blackColor(), {Color::redColor(), {0, 25}});
    const auto image = ctx->makeImage();
    bool red = false, grey = false;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const Rgb c = rgbAt(*image, x, y);
            red |= c[0] > 240 && c[1] < 160 && y > 50;
            grey |= c[0] < 150 && std::abs(c[0] - c[1]) < 4;
            EXPECT_GE(c[1], 120) << "half alpha never reaches black";
            // Stops at the first failed pixel rather than report thousands of them.
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_TRUE(red) << "the shadow, below the text";
    EXPECT_TRUE(grey) << "the text, at half strength";
}
