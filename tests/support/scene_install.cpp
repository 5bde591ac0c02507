/*
 * Writes packages and text files into the folders of a synthetic install and its save. The pack
 * package writers differ only in their subfolder and funnel through resPackage, while downloads
 * and character files go below the save folder. Files must be on disk before loadDownloads is
 * called, as it works from the save folder.
 */
#include "support/scene_install.h"

#include "content/downloads/downloads.h"
#include "formats/package/package_writer.h"

#include <sstream>

namespace wrn::test {

namespace fs = std::filesystem;

std::vector<std::uint8_t> packageBytes(const SceneResources& resources) {
    std::ostringstream out;
    dbpf::PackageWriter writer(out);
    // Nothing is compressed, so the size passed along is simply that of the bytes.
    for (const SceneResource& resource : resources)
        writer.add(resource.key, resource.bytes, dbpf::Compression::None,
                   static_cast<std::uint32_t>(resource.bytes.size()));
    // The package has to be finished before the stream's text is taken, or the copy would miss
    // what the writer adds at the end.
    writer.finish(0);
    const std::string text = out.str();
    return {text.begin(), text.end()};
}

namespace {

fs::path written(const fs::path& path, const SceneResources& resources) {
    writeFile(path, packageBytes(resources));
    return path;
}

fs::path writtenText(const fs::path& path, std::string_view text) {
    writeFile(path, text);
    return path;
}

} // namespace

// The relative path must not be absolute, because the / operator would then discard the Res folder
// in front of it.
fs::path SceneInstall::resPackage(std::string_view pack, const fs::path& relative, const SceneResources& resources) {
    return written(addRes(pack) / relative, resources);
}

fs::path SceneInstall::scenePackage(std::string_view pack, std::string_view file, const SceneResources& resources) {
    return resPackage(pack, fs::path("3D") / file, resources);
}

fs::path SceneInstall::zoraPackage(std::string_view pack, std::string_view file, const SceneResources& resources) {
    return resPackage(pack, fs::path("Zora3D") / file, resources);
}

fs::path SceneInstall::patternsPackage(std::string_view pack, std::string_view file, const SceneResources& resources) {
    return resPackage(pack, fs::path("Catalog") / "Patterns" / file, resources);
}

fs::path SceneInstall::skinsPackage(std::string_view pack, std::string_view file, const SceneResources& resources) {
    return resPackage(pack, fs::path("Catalog") / "Skins" / file, resources);
}

fs::path SceneInstall::binPackage(std::string_view pack, std::string_view stem, const SceneResources& resources) {
    // The suffix is joined as text, since / would make it a separate path component: stem "a"
    // gives a.bundle.package.
    return resPackage(pack, fs::path("Catalog") / "Bins" / (std::string(stem) + ".bundle.package"), resources);
}

fs::path SceneInstall::objectsPackage(std::string_view pack, const SceneResources& resources) {
    return resPackage(pack, fs::path("Objects") / "objects.package", resources);
}

fs::path SceneInstall::buildScript(std::string_view pack, std::string_view file, std::string_view text) {
    return writtenText(addRes(pack) / "Catalog" / "Scripts" / file, text);
}

fs::path SceneInstall::terrainSettings(std::string_view pack, std::string_view text) {
    // Sys sits beside Res, not in it, hence the step up to the parent folder.
    return writtenText(addRes(pack).parent_path() / "Sys" / "Terrain.ini", text);
}

fs::path SceneInstall::globalProps(std::string_view pack, std::string_view text) {
    return writtenText(addRes(pack) / "Config" / "globalProps.xml", text);
}

fs::path SceneInstall::download(const fs::path& relative, const SceneResources& resources) {
    return written(save() / "Downloads" / relative, resources);
}

fs::path SceneInstall::character(std::string_view neighborhood, std::string_view file,
                                 const SceneResources& resources) {
    return written(save() / "Neighborhoods" / neighborhood / "Characters" / file, resources);
}

// The content:: prefix is needed, as the plain name would find this member function. Downloads
// written later need another call.
void SceneInstall::loadDownloads() const { content::loadDownloads(save(), {}); }

} // namespace wrn::test
