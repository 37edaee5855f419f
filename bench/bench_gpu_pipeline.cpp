// Pipeline bookkeeping against bare GL: each pipeline case is measured next to a bare draw of the
// same shader at the same size (one program, one framebuffer, glReadPixels) in the same run, and
// the ratios are printed at the end.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gpu/ColorLookupFilter.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/Program.h"
#include "platform/gpu/Rotation.h"
#include "platform/gpu/Texture.h"

namespace {

using gpu::GlQueue;

graphics::ImagePtr lookupImage() {
    auto image = graphics::Image::create(512, 512, graphics::PixelFormat::RGBA);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            uint8_t* p = image->mutablePixels() + (size_t(y) * 512 + x) * 4;
            p[0] = uint8_t(255 - (x % 64) * 4), p[1] = uint8_t((y % 64) * 4), p[2] = uint8_t((y / 64) * 32),
            p[3] = 255;
        }
    }
    return image;
}

graphics::ImagePtr frame(int w, int h, graphics::PixelFormat format) {
    auto image = graphics::Image::create(w, h, format);
    uint8_t* p = image->mutablePixels();
    for (size_t i = 0; i < size_t(w) * h * 4; ++i) p[i] = uint8_t(i * 7 + i / 4096);
    return image;
}

// The bare draw: the lookup shader from the frame texture and the lookup texture into one
// framebuffer, read with glReadPixels into a buffer made once. Optionally uploads the picture first.
class BareDraw {
public:
    BareDraw(int w, int h, const graphics::ImagePtr& upload)
        : w_(w), h_(h), upload_(upload), pixels_(size_t(w) * h * 4) {
        program_ = gpu::Program::create(gpu::TwoInputShaderFilter::kTwoInputVertexShader,
                                        gpu::ColorLookupFilter::kFragmentShader);
        auto source = upload ? upload : frame(w, h, graphics::PixelFormat::RGBA);
        auto lookup = lookupImage();
        GlQueue::shared().runSync([&] {
            glGenTextures(3, textures_);
            for (int i = 0; i < 3; ++i) {
                glBindTexture(GL_TEXTURE_2D, textures_[i]);
                gpu::applyDefaultTextureParameters();
            }
            glBindTexture(GL_TEXTURE_2D, textures_[0]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, source->pixels());
            glBindTexture(GL_TEXTURE_2D, textures_[1]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, lookup->pixels());
            glBindTexture(GL_TEXTURE_2D, textures_[2]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glGenFramebuffers(1, &fbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures_[2], 0);
        });
    }
    ~BareDraw() {
        GlQueue::shared().runSync([&] {
            glDeleteFramebuffers(1, &fbo_);
            glDeleteTextures(3, textures_);
        });
    }
    void run() {
        GlQueue::shared().runSync([&] {
            if (upload_) {
                glBindTexture(GL_TEXTURE_2D, textures_[0]);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, w_, h_, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                             upload_->pixels());
            }
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glViewport(0, 0, w_, h_);
            program_->use();
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, textures_[0]);
            glUniform1i(program_->uniformIndex("inputImageTexture"), 2);
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, textures_[1]);
            glUniform1i(program_->uniformIndex("inputImageTexture2"), 3);
            const auto coordinates = gpu::textureCoordinatesForRotation(gpu::Rotation::None);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, gpu::fullFrameVertices().data());
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coordinates.data());
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, coordinates.data());
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glDisableVertexAttribArray(2);
            glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        });
        benchmark::DoNotOptimize(pixels_.data());
    }

private:
    int w_, h_;
    graphics::ImagePtr upload_;
    std::vector<uint8_t> pixels_;
    std::shared_ptr<gpu::Program> program_;
    GLuint textures_[3] = {};
    GLuint fbo_ = 0;
};

std::shared_ptr<gpu::ColorLookupFilter> lookupFilter(std::shared_ptr<gpu::PictureSource>* lookupSource) {
    auto filter = gpu::ColorLookupFilter::create();
    *lookupSource = gpu::PictureSource::create(lookupImage());
    (*lookupSource)->addTarget(filter, 1);
    (*lookupSource)->synchronizedProcessImage();
    return filter;
}

void requireContext(benchmark::State& state) {
    if (!GlQueue::shared().hasContext()) state.SkipWithError("no GL context");
}

// Runs the bare draw and the pipeline case alternately, so that the load of a shared machine falls
// on both alike, and reports the ratio of their summed times.
template <typename Pipeline>
void interleaved(benchmark::State& state, BareDraw& bare, Pipeline&& pipeline) {
    using Clock = std::chrono::steady_clock;
    double bareSeconds = 0, pipelineSeconds = 0;
    // Warm both up: programs, recycled textures and the allocator's first touch of large
    // buffers are one-off costs of the first shots, not of each one.
    for (int i = 0; i < 3; ++i) {
        bare.run();
        pipeline();
    }
    for (auto _ : state) {
        auto t0 = Clock::now();
        bare.run();
        auto t1 = Clock::now();
        pipeline();
        auto t2 = Clock::now();
        bareSeconds += std::chrono::duration<double>(t1 - t0).count();
        pipelineSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bareSeconds / n * 1000;
    state.counters["pipeline_ms"] = pipelineSeconds / n * 1000;
    state.counters["ratio"] = pipelineSeconds / bareSeconds;
}

// A 1280 × 720 camera-like frame through the lookup filter, then read back.
void frameThroughPipeline(benchmark::State& state, bool fast) {
    requireContext(state);
    GlQueue::shared().setSupportsFastTextureUpload(fast);
    BareDraw bare(1280, 720, nullptr);
    std::shared_ptr<gpu::PictureSource> lookup;
    auto filter = lookupFilter(&lookup);
    filter->prepareForImageCapture();
    // The camera hands the filter a texture it owns; a picture of the frame stands in for it.
    auto source = gpu::PictureSource::create(frame(1280, 720, graphics::PixelFormat::RGBA));
    auto texture = source->outputTexture();
    double t = 0;
    interleaved(state, bare, [&] {
        GlQueue::shared().runSync([&] {
            filter->setInputSize({1280, 720}, 0);
            filter->setInputTexture(texture, 0);
            filter->newFrameReadyAtTime(gpu::FrameTime::at(t += 1.0 / 30), 0);
        });
        auto image = filter->newImageFromCurrentlyProcessedOutput();
        benchmark::DoNotOptimize(image->pixels());
    });
    GlQueue::shared().setSupportsFastTextureUpload(true);
}

// An 8-megapixel camera still (BGRX) through whole-image filtering; the bare draw uploads the
// same pixels each time too, since a still always has to reach the GPU.
void stillThroughPipeline(benchmark::State& state, bool fast) {
    requireContext(state);
    GlQueue::shared().setSupportsFastTextureUpload(fast);
    const int w = 3264, h = 2448;
    auto still = frame(w, h, graphics::PixelFormat::BGRX);
    BareDraw bare(w, h, still);
    std::shared_ptr<gpu::PictureSource> lookup;
    auto filter = lookupFilter(&lookup);
    interleaved(state, bare, [&] {
        auto image = filter->newImageByFilteringImage(still);
        benchmark::DoNotOptimize(image->pixels());
    });
    GlQueue::shared().setSupportsFastTextureUpload(true);
}

void BM_Frame720_SharedReadBack(benchmark::State& state) {
    frameThroughPipeline(state, true);
}
void BM_Frame720_CopiedReadBack(benchmark::State& state) {
    frameThroughPipeline(state, false);
}
void BM_Still8MP_SharedReadBack(benchmark::State& state) {
    stillThroughPipeline(state, true);
}
void BM_Still8MP_CopiedReadBack(benchmark::State& state) {
    stillThroughPipeline(state, false);
}

BENCHMARK(BM_Frame720_SharedReadBack)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Frame720_CopiedReadBack)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Still8MP_SharedReadBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);
BENCHMARK(BM_Still8MP_CopiedReadBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

// Collects each run's ratio to print after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            auto it = run.counters.find("ratio");
            if (it != run.counters.end()) ratios.emplace_back(run.benchmark_name(), it->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<std::pair<std::string, double>> ratios;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\npipeline time / bare draw of the same shader and size (target: at most 1.30)\n");
    for (const auto& [name, ratio] : reporter.ratios) std::printf("  %-40s %.2f\n", name.c_str(), ratio);
    benchmark::Shutdown();
    return 0;
}
