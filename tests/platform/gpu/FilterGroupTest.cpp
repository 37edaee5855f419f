/*
 * Tests a filter group built from two shader filters, one halving red and one inverting green. The
 * first test checks that targets given to the group land on its terminal filter, that capture
 * preparation reaches only the terminal, that filtering runs both shaders in order, and that a
 * forced size reaches the initial filter. The second nests a group inside a group and checks that
 * destroying framebuffers touches only the direct shader-filter member.
 */
#include <gtest/gtest.h>

#include "platform/gpu/FilterGroup.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/ShaderFilter.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace gpu::test {
namespace {

const char* const kHalveRed = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main() {
    highp vec4 c = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(c.r * 0.5, c.gba);
}
)";
const char* const kInvertGreen = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main() {
    highp vec4 c = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(c.r, 1.0 - c.g, c.ba);
}
)";

TEST_F(GlTest, GroupFeedsItsInitialFiltersAndOutputsThroughItsTerminal) {
    auto halve = ShaderFilter::create(kHalveRed);
    auto invert = ShaderFilter::create(kInvertGreen);
    auto group = FilterGroup::create();
    group->addFilter(halve);
    group->addFilter(invert);
    // The edge between members is made here by hand; the group is told only which member takes
    // input and which gives output.
    halve->addTarget(invert);
    group->setInitialFilters({halve});
    group->setTerminalFilter(invert);

    auto sink = RecordingTarget::create();
    group->addTarget(sink);
    EXPECT_EQ(invert->targets(), std::vector<std::shared_ptr<FilterInput>>{sink});
    EXPECT_EQ(group->targets(), invert->targets());

    group->prepareForImageCapture();
    EXPECT_TRUE(invert->isPreparedForImageCapture());
    // Only the terminal's output is read back, so only it is expected to be prepared.
    EXPECT_FALSE(halve->isPreparedForImageCapture());

    auto input = makeImage(4, 3, [](int x, int y) { return Rgba{x * 60, y * 100, 30, 255}; });
    auto out = group->newImageByFilteringImage(input);
    ASSERT_TRUE(out);
    // Input (x*60, y*100, 30) has red halved, then green inverted; pixel (2,1) goes 120,100,30 to
    // 60,100,30 to 60,155,30.
    expectImageNear(*out, 4, 3, [](int x, int y) { return Rgba{x * 30, 255 - y * 100, 30, 255}; });
    EXPECT_EQ(sink->frames.size(), 1u);
    out.reset();

    // The forced size set on the group is expected to reach the initial filter, so the 4 × 3
    // picture is processed at 2 × 2 all the way to the sink.
    group->forceProcessingAtSize({2, 2});
    auto picture = PictureSource::create(input);
    picture->addTarget(group);
    picture->synchronizedProcessImage();
    EXPECT_EQ(halve->outputFrameSize(), (graphics::Size{2, 2}));
    EXPECT_EQ(sink->size, (graphics::Size{2, 2}));

    // Removing a target from the group is expected to remove it from the terminal filter as well.
    group->removeTarget(sink);
    EXPECT_TRUE(invert->targets().empty());
}

TEST_F(GlTest, GroupDestroysOnlyItsShaderFiltersFramebuffers) {
    auto a = ShaderFilter::create(kHalveRed);
    auto inner = ShaderFilter::create(kInvertGreen);
    auto nested = FilterGroup::create();
    nested->addFilter(inner);
    nested->setInitialFilters({inner});
    nested->setTerminalFilter(inner);
    auto group = FilterGroup::create();
    group->addFilter(a);
    group->addFilter(nested);
    a->addTarget(nested);
    group->setInitialFilters({a});
    group->setTerminalFilter(nested);

    auto picture = PictureSource::create(makeImage(2, 2, [](int, int) { return Rgba{}; }));
    picture->addTarget(group);
    picture->synchronizedProcessImage();
    // Precondition: one run has given both shader filters a framebuffer.
    ASSERT_TRUE(a->hasFramebuffer() && inner->hasFramebuffer());

    group->destroyFilterFBO();
    EXPECT_FALSE(a->hasFramebuffer());
    EXPECT_TRUE(inner->hasFramebuffer());  // a member group is not a shader filter
}

}  // namespace
}  // namespace gpu::test
