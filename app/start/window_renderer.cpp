/*
 * Opens a window together with its renderer, falling back to the default back-end, and sends
 * message boxes either to a replaceable sink or to the platform. The window travels through the
 * caller's pointer, so a failed attempt can be cleared away before the next one.
 */
#include "app/start/window_renderer.h"

#include "diag/log.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace app {

namespace {

// Built on first use, so it exists however early a message or a setter comes.
MessageSink& messageSink() {
    static MessageSink sink;
    return sink;
}

// Steps 1 to 3 of one attempt; whatever they throw leaves `window` to the caller.
std::unique_ptr<wrn::render::IRenderer> tryBackend(std::unique_ptr<wrn::platform::Window>& window,
                                                   wrn::render::Backend backend,
                                                   const wrn::platform::WindowOptions& options,
                                                   const std::filesystem::path& shaderFolder) {
    // Each attempt prepares its own copy, so one back-end's window settings don't carry over to
    // the next.
    wrn::platform::WindowOptions adjusted = options;
    wrn::render::prepareWindow(backend, adjusted);
    // Stored before the renderer is made: if makeRenderer throws, the caller still owns the window
    // and can drop it.
    window = wrn::platform::Window::create(adjusted);
    return wrn::render::makeRenderer(backend, *window, shaderFolder);
}

} // namespace

void showMessage(wrn::platform::MessageKind kind, const std::string& text, const wrn::platform::Window* parent) {
    if (messageSink()) {
        messageSink()(kind, kProgramName, text, parent);
        return;
    }
    wrn::platform::showMessageBox(kind, kProgramName, text, parent);
}

void setMessageSinkForTests(MessageSink sink) { messageSink() = std::move(sink); }

std::unique_ptr<wrn::render::IRenderer> openRenderer(std::unique_ptr<wrn::platform::Window>& window,
                                                     wrn::render::Backend backend, wrn::platform::WindowOptions options,
                                                     const std::filesystem::path& shaderFolder, bool quiet) {
    // At most two attempts: the default back-end's failure always ends the loop.
    for (;;) {
        // Declared outside the try because the exception is gone once the handler ends.
        std::string message;
        try {
            return tryBackend(window, backend, options, shaderFolder);
        } catch (const std::exception& error) {
            message = error.what();
        }
        // If creating the window threw, this drops the one held from before the call.
        window.reset();
        if (backend == wrn::render::defaultBackend()) throw std::runtime_error(message);
        // OpenGL 2 is the only other back-end, so the texts name it whatever failed.
        wrn::diag::error("The OpenGL 2 renderer couldn't start: " + message);
        if (!quiet) {
            showMessage(wrn::platform::MessageKind::Warning,
                        "The OpenGL 2 renderer couldn't start:\n\n" + message +
                            "\n\nWrenhold will draw with its default renderer instead. Choose Automatic under "
                            "Graphics in the launcher to stop seeing this.",
                        nullptr);
        }
        // The next pass returns a renderer or throws at the comparison above.
        backend = wrn::render::defaultBackend();
    }
}

} // namespace app
