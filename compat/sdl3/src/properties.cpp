// Property groups, which the layer's objects fill and the program reads.

#include "properties_store.h"

#include "SDL3/SDL.h"

#include <map>
#include <mutex>
#include <string>

namespace wrn::sdl3 {

namespace {

struct Store {
    std::mutex mutex;
    SDL_PropertiesID lastId = 0;
    std::map<SDL_PropertiesID, std::map<std::string, std::string, std::less<>>> groups;
};

Store& store() {
    static Store instance;
    return instance;
}

} // namespace

SDL_PropertiesID createProperties() {
    Store& all = store();
    const std::lock_guard lock(all.mutex);
    const SDL_PropertiesID id = ++all.lastId;
    all.groups[id];
    return id;
}

void setStringProperty(SDL_PropertiesID props, const char* name, const std::string& value) {
    Store& all = store();
    const std::lock_guard lock(all.mutex);
    const auto group = all.groups.find(props);
    if (group != all.groups.end()) {
        group->second[name] = value;
    }
}

void destroyProperties(SDL_PropertiesID props) {
    Store& all = store();
    const std::lock_guard lock(all.mutex);
    all.groups.erase(props);
}

// The text stays valid while its group lives and the name is not set again, as in SDL3.
const char* SDL_GetStringProperty(SDL_PropertiesID props, const char* name, const char* default_value) {
    if (name == nullptr) {
        return default_value;
    }
    Store& all = store();
    const std::lock_guard lock(all.mutex);
    const auto group = all.groups.find(props);
    if (group == all.groups.end()) {
        return default_value;
    }
    const auto value = group->second.find(name);
    return value == group->second.end() ? default_value : value->second.c_str();
}

} // namespace wrn::sdl3
