// PNG files of surfaces. stb encodes into memory; the file is made afresh beside the target, written, synced and
// closed with every step checked, and renamed over the target only then, so a failed save or a crash never leaves
// a cut picture behind.

#include "SDL3/SDL.h"
#include "gpu_internal.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace wrn::sdl3 {

namespace {

void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The surface's pixels as tightly packed R, G, B, A rows.
bool rgbaRows(const SDL_Surface& surface, std::vector<std::uint8_t>& rgba) {
    const auto width = static_cast<std::size_t>(surface.w);
    rgba.resize(width * static_cast<std::size_t>(surface.h) * 4);
    for (int y = 0; y < surface.h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
        std::uint8_t* out = &rgba[static_cast<std::size_t>(y) * width * 4];
        if (surface.format == SDL_PIXELFORMAT_RGBA32) {
            std::memcpy(out, row, width * 4);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) { // ARGB8888: B, G, R, A in memory
            out[x * 4] = row[x * 4 + 2];
            out[x * 4 + 1] = row[x * 4 + 1];
            out[x * 4 + 2] = row[x * 4];
            out[x * 4 + 3] = row[x * 4 + 3];
        }
    }
    return true;
}

// Made afresh: a file or link left at the name (by a run that stopped halfway) is removed, never written through.
int openFresh(const std::string& path) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0) {
        fd = ::open(path.c_str(), flags, 0644);
    }
    return fd;
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// Written, synced and closed, each step checked, so the file takes the target's place only once it is whole on
// the disk.
bool writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = openFresh(path);
    if (fd < 0) {
        return SDL_SetError(("Can't write " + path + ": " + std::strerror(errno)).c_str());
    }
    bool injected = gpu::failureInjected(gpu_test::Call::PngWrite);
    bool done = !injected && writeAll(fd, bytes);
    if (done) {
        injected = gpu::failureInjected(gpu_test::Call::PngSync);
        done = !injected && ::fsync(fd) == 0;
    }
    const std::string reason = injected ? SDL_GetError() : std::strerror(errno);
    const bool closed = ::close(fd) == 0;
    if (!done || !closed) {
        ::unlink(path.c_str());
        return SDL_SetError(("Can't write " + path + ": " + reason).c_str());
    }
    return true;
}

// The folder's entry for the renamed file, synced too; a folder that can't be opened is passed over.
void syncFolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool SDL_SavePNG(SDL_Surface* surface, const char* file) {
    if (surface == nullptr || file == nullptr || surface->pixels == nullptr) {
        return SDL_SetError("Invalid surface or file name");
    }
    if (surface->format != SDL_PIXELFORMAT_RGBA32 && surface->format != SDL_PIXELFORMAT_ARGB8888) {
        return SDL_SetError("PNG files are written from RGBA32 or ARGB8888 surfaces only");
    }
    std::vector<std::uint8_t> rgba;
    rgbaRows(*surface, rgba);
    std::vector<std::uint8_t> encoded;
    if (stbi_write_png_to_func(append, &encoded, surface->w, surface->h, 4, rgba.data(), surface->w * 4) == 0) {
        return SDL_SetError("The PNG encoder failed");
    }
    const std::string target = file;
    const std::string temporary = target + ".partial";
    if (!writeWhole(temporary, encoded)) {
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return SDL_SetError(("Can't replace " + target + ": " + reason).c_str());
    }
    syncFolderOf(target);
    return true;
}

} // namespace wrn::sdl3
