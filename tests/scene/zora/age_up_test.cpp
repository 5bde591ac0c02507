#include "scene/zora/made_look.h"
