/*
 * Compiles two font files in as constant byte arrays and hands them out as spans, without copying.
 */
#include "ui/fonts/noto_faces.h"

namespace wrn::ui {
namespace {

constexpr unsigned char regular[] = {
#include "noto_sans_Regular"
};

constexpr unsigned char semiBold[] = {
#include "noto_sans_SemiBold"
};

} // namespace

std::span<const unsigned char> notoSansRegular() { return regular; }

std::span<const unsigned char> notoSansSemiBold() { return semiBold; }

} // namespace wrn::ui
