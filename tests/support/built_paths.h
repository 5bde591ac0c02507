#pragma once

// Where this build put the programs and the source folders some tests run or read. A test program defines the ones
// its CMakeLists names through wrn_test_paths: compiled into one small source, not passed as compile definitions, so
// that the test batches compile alike in every clone and ccache can reuse them.
namespace wrn::test {

// The game program, wrenhold.
const char* gameProgram();
// The small program that starts the crash catcher and then crashes, hangs or closes as its arguments say.
const char* crashChildProgram();
// The program that writes the sample install.
const char* sampleInstallWriter();
// The shader sources in the checkout, src/render/shaders.
const char* shaderSources();

} // namespace wrn::test
