#pragma once

#include "platform/message_box.h"
#include "platform/window.h"
#include "render/interface/factory.h"
#include "render/interface/renderer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace app {

// The title of every message box the program shows.
inline constexpr char kProgramName[] = "Wrenhold";

// A blocking box titled with the program's name, over the parent when there is one (null for none). Reports
// nothing: a box the platform can't show is skipped.
void showMessage(wrn::platform::MessageKind kind, const std::string& text, const wrn::platform::Window* parent);

// Makes the window from the options and its renderer for the back-end, leaving the new window in `window` (the one
// it held lives until the new one is made). A back-end other than the default that fails is logged, shown in a
// warning box unless quiet, and replaced by the default back-end on a fresh window. Throws std::runtime_error, with
// `window` empty, when the default back-end can't start.
std::unique_ptr<wrn::render::IRenderer> openRenderer(std::unique_ptr<wrn::platform::Window>& window,
                                                     wrn::render::Backend backend, wrn::platform::WindowOptions options,
                                                     const std::filesystem::path& shaderFolder, bool quiet);

// Where showMessage's boxes go instead of the platform; only tests/support/message_sink.h sets it, so that a test
// never waits on a real box. An empty sink restores the platform's box.
using MessageSink = std::function<void(wrn::platform::MessageKind kind, const std::string& title,
                                       const std::string& text, const wrn::platform::Window* parent)>;
void setMessageSinkForTests(MessageSink sink);

} // namespace app
