#pragma once

#include "content/settings/user_props.h"

#include <vector>

// The curved profiles of pagoda roofs, columns * rows values laid out as the roof grids lay theirs (column
// fastest). The tuning's eaves count as unset when not finite.
namespace wrn::scene::pagoda {

// Four curved sides, the corners turned up when asked.
std::vector<float> hip(int columns, int rows, bool upturnedCorners, bool diagonal, const content::PagodaTuning& tuning);
// Two curved sides, the profile running across the rows when acrossRows, else across the columns.
std::vector<float> gable(int columns, int rows, bool acrossRows, bool diagonal, const content::PagodaTuning& tuning);
// One curved side rising along the rows when alongRows, else along the columns, forward or back.
std::vector<float> shed(int columns, int rows, bool alongRows, bool risesForwardX, bool risesForwardY, bool diagonal,
                        const content::PagodaTuning& tuning);

} // namespace wrn::scene::pagoda
