#include "support/comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale>
#include <string>
#include <system_error>

#include <unistd.h>

namespace wrn::test {
namespace {

constexpr const char* kName = "de_DE.UTF-8";

struct CommaPunctuation : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

bool commaNow() { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }

// A locale built under the temporary folder, found through LOCPATH. Each process builds in a folder of its own
// and renames it into place, so test programs running side by side never see half a locale.
bool buildLocale() {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / "wrenhold-test-locales";
    std::error_code error;
    if (!fs::exists(folder / kName / "LC_NUMERIC", error)) {
        fs::path work = fs::temp_directory_path() / ("wrenhold-test-locale-" + std::to_string(::getpid()));
        fs::create_directories(work, error);
        fs::create_directories(folder, error);
        std::string command = "localedef -i de_DE -f UTF-8 '" + (work / kName).string() + "' >/dev/null 2>&1";
        std::system(command.c_str()); // warnings give a non-zero status; the files tell whether it worked
        if (fs::exists(work / kName / "LC_NUMERIC", error)) fs::rename(work / kName, folder / kName, error);
        fs::remove_all(work, error);
    }
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_ALL, kName) && commaNow();
}

} // namespace

CommaDecimalLocale::CommaDecimalLocale() : previous(std::setlocale(LC_ALL, nullptr)) {
    if (const char* path = std::getenv("LOCPATH")) previousLocalePath = path;
    switched = (std::setlocale(LC_ALL, kName) && commaNow()) || buildLocale();
    if (!switched) reason = "no comma-decimal locale is installed and localedef could not build one";
    std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation));
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::setlocale(LC_ALL, previous.c_str());
    std::locale::global(std::locale::classic());
    if (previousLocalePath)
        ::setenv("LOCPATH", previousLocalePath->c_str(), 1);
    else
        ::unsetenv("LOCPATH");
}

} // namespace wrn::test
