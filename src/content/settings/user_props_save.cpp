#include "content/save/save_files.h"
#include "content/settings/user_props.h"

#include "diag/log.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemplate = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                       "<cGZPropertySetString>\r\n"
                                       "</cGZPropertySetString>\r\n";
constexpr std::string_view kWorkSuffix = ".wrenhold-new";
constexpr mode_t kFileMode = 0644;

// Each failure logs from its own line, so each of the sentences reaches the log once.
std::string notSaved(std::string_view fileName, std::string_view why) {
    return "user options: " + std::string(fileName) + " " + std::string(why) + ", so the options are not saved";
}

// The file's text, the template when it definitely does not exist, or nothing (logged) when it can't be read.
std::optional<std::string> startingText(const fs::path& config, const fs::path& file, std::string_view fileName) {
    std::error_code error;
    // Only a definite "not found" starts over; any other error must not replace the user's file.
    bool missing =
        fs::status(file, error).type() == fs::file_type::not_found && error == std::errc::no_such_file_or_directory;
    if (missing) {
        fs::create_directories(config, error); // a failure shows as a failed write
        return std::string(kTemplate);
    }
    std::uintmax_t size = error ? 0 : fs::file_size(file, error);
    if (error || size > kMaxPropsFileSize) {
        WRN_WARN_ONCE(notSaved(fileName, "can't be read"));
        return std::nullopt;
    }
    return user_props_detail::readBytes(file, size);
}

// Writes the work file without following a link planted at its name, and syncs it.
bool writeWorkFile(const fs::path& work, std::string_view text) {
    int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0) return false;
    bool written = true;
    for (std::string_view rest = text; written && !rest.empty();) {
        ssize_t count = ::write(fd, rest.data(), rest.size());
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) rest.remove_prefix(static_cast<std::size_t>(count));
    }
    written = written && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

bool saveAll(const fs::path& saveFolder, std::string_view fileName, const PropsToSave& options) {
    return user_props_detail::savePropsFile(saveFolder, fileName, [&options](std::string& text) {
        for (const auto& [key, setting] : options)
            if (!setUserProp(text, key, setting.first, setting.second)) return false;
        return true;
    });
}

} // namespace

namespace user_props_detail {

bool savePropsFile(const fs::path& saveFolder, std::string_view fileName,
                   const std::function<bool(std::string&)>& edit) {
    fs::path config = saveFolder / "Config";
    fs::path file = config / fileName;
    std::optional<std::string> text = startingText(config, file, fileName);
    if (!text) return false;
    if (!edit(*text)) {
        WRN_WARN_ONCE(notSaved(fileName, "has no settings list"));
        return false;
    }
    fs::path work = config / (std::string(fileName) + std::string(kWorkSuffix));
    if (!writeWorkFile(work, *text)) return false;
    if (::rename(work.c_str(), file.c_str()) != 0) {
        ::unlink(work.c_str());
        WRN_WARN_ONCE(notSaved(fileName, "can't be replaced"));
        return false;
    }
    makeDurable(config);
    return true;
}

} // namespace user_props_detail

bool saveUserProps(const fs::path& saveFolder, const PropsToSave& options) {
    return saveAll(saveFolder, "userProps.xml", options);
}

bool saveZelProps(const fs::path& saveFolder, const PropsToSave& options) {
    return saveAll(saveFolder, "wrenholdProps.xml", options);
}

bool saveUserString(const fs::path& saveFolder, std::string_view key, std::string_view value) {
    return user_props_detail::savePropsFile(saveFolder, "userProps.xml",
                                            [&](std::string& text) { return setUserString(text, key, value); });
}

} // namespace wrn::content
