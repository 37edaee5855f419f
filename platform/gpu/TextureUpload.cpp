/*
 * Turns CPU images into GL textures. imageFittingTextureLimit scales an oversized image down with
 * a bilinear resampler. uploadImage picks a GL pixel format for the image's layout, describes or
 * packs padded rows, creates the texture with Texture::createForUpload and fills it with
 * glTexImage2D. BGRX pixels sent as BGRA get their undefined alpha overwritten by clearing only
 * the alpha channel through a temporary framebuffer, or by a CPU conversion when that framebuffer
 * is incomplete. Uploads must run on the GL queue, and resizing has to come first because
 * uploadImage never checks the limit.
 */
#include "platform/gpu/TextureUpload.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gpu/GlQueue.h"

namespace gpu {

namespace {

// True when every pixel's fourth byte is 255, so an empty image counts as opaque. Rows are found
// through bytesPerRow, so padding is never read. Premultiplied and straight values agree exactly
// in this case, which lets callers skip a conversion.
bool allOpaque(const graphics::Image& image) {
    for (int y = 0; y < image.pixelHeight(); ++y) {
        const uint8_t* row = image.pixels() + size_t(y) * image.bytesPerRow();
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (row[x * 4 + 3] != 255) return false;
        }
    }
    return true;
}

// Bilinear resampling of a straight RGBA image; only for pictures beyond the texture limit.
graphics::ImagePtr resampled(const graphics::Image& source, int width, int height) {
    auto src = source.format() == graphics::PixelFormat::RGBA
                   ? nullptr
                   : source.convertedTo(graphics::PixelFormat::RGBA);
    const graphics::Image& in = src ? *src : source;
    auto out = graphics::Image::create(width, height, graphics::PixelFormat::RGBA);
    // Source pixels per output pixel: 8192 wide scaled to 4096 gives sx = 2.
    const float sx = float(in.pixelWidth()) / float(width), sy = float(in.pixelHeight()) / float(height);
    for (int y = 0; y < height; ++y) {
        // Maps the output pixel centre back into source coordinates, clamped to the edge texels.
        // With sy = 2, output row 0 gives fy = 0.5, an equal blend of source rows 0 and 1.
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, float(in.pixelHeight() - 1));
        // At the bottom edge the clamp makes fy = h - 1, so y1 stays on the last row and wy is 0.
        const int y0 = int(fy), y1 = std::min(y0 + 1, in.pixelHeight() - 1);
        const float wy = fy - float(y0);
        uint8_t* dst = out->mutablePixels() + size_t(y) * out->bytesPerRow();
        for (int x = 0; x < width; ++x) {
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, float(in.pixelWidth() - 1));
            const int x0 = int(fx), x1 = std::min(x0 + 1, in.pixelWidth() - 1);
            const float wx = fx - float(x0);
            const uint8_t* p00 = in.pixels() + size_t(y0) * in.bytesPerRow() + x0 * 4;
            const uint8_t* p01 = in.pixels() + size_t(y0) * in.bytesPerRow() + x1 * 4;
            const uint8_t* p10 = in.pixels() + size_t(y1) * in.bytesPerRow() + x0 * 4;
            const uint8_t* p11 = in.pixels() + size_t(y1) * in.bytesPerRow() + x1 * 4;
            for (int c = 0; c < 4; ++c) {
                const float top = p00[c] + (p01[c] - p00[c]) * wx;
                const float bottom = p10[c] + (p11[c] - p10[c]) * wx;
                // Blends horizontally, then vertically. The result is a weighted mean of bytes and
                // so stays within 0–255; lround rounds it to the nearest value instead of
                // truncating.
                dst[x * 4 + c] = uint8_t(std::lround(top + (bottom - top) * wy));
            }
        }
    }
    return out;
}

// Makes the alpha channel of `texture` 1 everywhere without touching colour, for BGRX pixels
// whose fourth byte is undefined. Answers false when GL cannot render into the texture.
bool forceOpaque(GLuint texture) {
    // A throwaway framebuffer attached to the texture lets glClear write into it.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // With red, green and blue masked out, the clear sets alpha to 1 and leaves the uploaded
        // colour alone. The mask is restored afterwards so later draws write every channel.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    // Binds the default framebuffer rather than whatever was bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return complete;
}

}  // namespace

graphics::ImagePtr imageFittingTextureLimit(const graphics::ImagePtr& image) {
    if (!image) return nullptr;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    const int limit = GlQueue::shared().maximumTextureSize();
    // A limit of 0 or less leaves the image as it is. Example: 8192 × 3000 with limit 4096 gives
    // scale 0.5 and 4096 × 1500. The max(1, …) keeps a 10000 × 1 image 1 pixel tall.
    if (limit <= 0 || std::max(w, h) <= limit) return image;
    const float scale = float(limit) / float(std::max(w, h));
    return resampled(*image, std::max(1, int(std::floor(w * scale))),
                     std::max(1, int(std::floor(h * scale))));
}

std::shared_ptr<Texture> uploadImage(const graphics::ImagePtr& image, bool mipmaps) {
    GlQueue::assertCurrent();
    // A null or empty image gives null without creating a texture.
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
    auto& queue = GlQueue::shared();
    graphics::ImagePtr pixels = image;
    GLenum format = GL_RGBA;
    bool opaqueNeeded = false;
    // Without BGRA source support, every layout other than RGBA is converted on the CPU.
    const bool bgra = queue.hasExtension("GL_EXT_texture_format_BGRA8888");
    switch (pixels->format()) {
        case graphics::PixelFormat::RGBA:
            break;
        // BGRX goes up as BGRA when it can. Its fourth byte then lands in alpha and is repaired
        // after the upload.
        case graphics::PixelFormat::BGRX:
            if (bgra) {
                format = GL_BGRA_EXT;
                opaqueNeeded = true;
            } else {
                pixels = pixels->convertedTo(graphics::PixelFormat::RGBA);
            }
            break;
        case graphics::PixelFormat::BGRAPremultiplied:
            // Premultiplied BGRA equals straight BGRA only when every alpha is 255. Otherwise it
            // is converted to straight RGBA.
            if (bgra && allOpaque(*pixels)) {
                format = GL_BGRA_EXT;
            } else {
                pixels = pixels->convertedTo(graphics::PixelFormat::RGBA);
            }
            break;
        case graphics::PixelFormat::RGBAPremultiplied:
            // Opaque premultiplied RGBA is already straight RGBA and uploads as it is.
            if (!allOpaque(*pixels)) pixels = pixels->convertedTo(graphics::PixelFormat::RGBA);
            break;
    }
    const int w = pixels->pixelWidth(), h = pixels->pixelHeight();
    const size_t rowBytes = size_t(w) * 4;
    std::vector<uint8_t> packed;
    const uint8_t* data = pixels->pixels();
    bool rowLength = false;
    // For padded rows, GL_EXT_unpack_subimage lets GL skip the padding given a row length in
    // pixels, hence the multiple-of-4 check. Width 100 with 512-byte rows gives a row length of
    // 128. Otherwise the rows are copied into a tight buffer.
    if (pixels->bytesPerRow() != rowBytes) {
        if (queue.hasExtension("GL_EXT_unpack_subimage") && pixels->bytesPerRow() % 4 == 0) {
            glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, GLint(pixels->bytesPerRow() / 4));
            rowLength = true;
        } else {
            packed.resize(rowBytes * size_t(h));
            for (int y = 0; y < h; ++y) {
                std::memcpy(packed.data() + rowBytes * size_t(y), data + pixels->bytesPerRow() * size_t(y),
                            rowBytes);
            }
            data = packed.data();
        }
    }
    // createForUpload leaves the texture bound to GL_TEXTURE_2D, which the glTexImage2D below
    // writes into. The same format is passed as internal and source format.
    auto texture = Texture::createForUpload(w, h, format);
    const GLuint name = texture->name();
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, format, GL_UNSIGNED_BYTE, data);
    // Resets the row length so later uploads read tight rows.
    if (rowLength) glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, 0);
    if (opaqueNeeded && !forceOpaque(name)) {
        // GL cannot render into a BGRA texture here: fix the alpha on the CPU instead.
        auto rgba = pixels->convertedTo(graphics::PixelFormat::RGBA);
        // Binds the texture explicitly, then replaces its level 0 with the converted straight RGBA
        // pixels.
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels());
    }
    // Mipmaps are built from level 0 as it now stands, after any alpha repair. setMipmapped
    // records the change of filtering on the Texture.
    if (mipmaps) {
        glBindTexture(GL_TEXTURE_2D, name);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        texture->setMipmapped();
    }
    return texture;
}

}  // namespace gpu
