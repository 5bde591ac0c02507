#include "support/sample_scene.h"

#include "support/temp_folder.h"

#include <span>
#include <string>

namespace wrn::test {

namespace {

// Every state the lot's saved hour can name, each environment a colour of its own times a strength.
constexpr const char* kLightingText = "lightingState day\n"
                                      "  environment (1 0.9 0.8) 1\n"
                                      "end\n"
                                      "lightingState evening\n"
                                      "  environment (1 0.6 0.4) 0.8\n"
                                      "end\n"
                                      "lightingState night\n"
                                      "  environment (0.3 0.3 0.6) 0.5\n"
                                      "end\n"
                                      "lightingState morning\n"
                                      "  environment (0.9 0.8 1) 0.9\n"
                                      "end\n";

void writeText(const std::filesystem::path& path, const std::string& text) {
    writeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace

void writeSampleScene(const SampleInstall& sample) {
    writeText(sample.install() / "Base/TZData/Res/Lights/Lighting.txt", kLightingText);
}

} // namespace wrn::test
