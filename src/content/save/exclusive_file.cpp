/*
 * Writes a newly created file through a standard output stream, with a 64 KiB buffer in front of
 * the descriptor. Bytes gather in the buffer and reach the descriptor when it fills, on a flush or
 * before a seek. The buffer keeps the first system error while the stream only turns bad, so
 * error() looks in both. A caller must check close(), since late write errors and the sync show up
 * there.
 */
#include "content/save/exclusive_file.h"

#include "content/save/save_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace wrn::content {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

} // namespace

DescriptorBuffer::DescriptorBuffer(int fd) : fd(fd) { setp(buffer.data(), buffer.data() + buffer.size()); }

// Writes out everything pending, going on after short writes and interrupted calls. On failure the
// unwritten bytes are dropped and the buffer is emptied.
bool DescriptorBuffer::drain() {
    const char* next = pbase();
    while (next < pptr()) {
        ssize_t written = ::write(fd, next, static_cast<std::size_t>(pptr() - next));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (!failure) failure = written < 0 ? lastError() : std::make_error_code(std::errc::io_error);
            setp(buffer.data(), buffer.data() + buffer.size());
            return false;
        }
        next += written;
    }
    setp(buffer.data(), buffer.data() + buffer.size());
    return true;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type ch) {
    if (!drain()) return traits_type::eof();
    // The drained buffer has room for the character that didn't fit; an eof argument asks for a
    // flush only.
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

DescriptorBuffer::pos_type DescriptorBuffer::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                     std::ios_base::openmode) {
    // Pending bytes belong at the old position, so they must go out before the descriptor moves.
    if (!drain()) return pos_type(off_type(-1));
    int whence = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::cur ? SEEK_CUR : SEEK_END;
    off_t reached = ::lseek(fd, static_cast<off_t>(offset), whence);
    if (reached < 0) {
        if (!failure) failure = lastError();
        return pos_type(off_type(-1));
    }
    return pos_type(off_type(reached));
}

DescriptorBuffer::pos_type DescriptorBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

ExclusiveFile::ExclusiveFile(const std::filesystem::path& path)
    : fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)), buffer(fd), out(&buffer) {
    if (fd < 0) {
        openFailure = lastError();
        out.setstate(std::ios::badbit);
    }
}

ExclusiveFile::~ExclusiveFile() { close(); }

bool ExclusiveFile::write(std::span<const std::uint8_t> bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ExclusiveFile::close() {
    // A second call returns false without touching the descriptor, which lets the destructor call
    // this after an explicit close.
    if (fd < 0) return false;
    out.flush();
    // A stream that already failed isn't synced, but its descriptor is still closed below.
    if (out && !syncFile(fd)) closeFailure = lastError();
    if (::close(fd) != 0 && !closeFailure) closeFailure = lastError();
    fd = -1;
    bool good = static_cast<bool>(out) && !closeFailure;
    // Set after the result is taken, so that later writes fail instead of filling a buffer with no
    // descriptor behind it.
    out.setstate(std::ios::badbit);
    return good;
}

std::error_code ExclusiveFile::error() const {
    if (openFailure) return openFailure;
    if (buffer.error()) return buffer.error();
    if (closeFailure) return closeFailure;
    return out ? std::error_code() : std::make_error_code(std::errc::io_error);
}

} // namespace wrn::content
