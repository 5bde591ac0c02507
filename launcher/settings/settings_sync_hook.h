#pragma once

// The settings writer's one test hook: while set, every flush of a work file to disk fails, as a full or failing
// disk would make it.
namespace wrn::settings {

void failSettingsSyncs(bool fail);

} // namespace wrn::settings
