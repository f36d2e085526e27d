#pragma once
// A clean engine header: it may mention game/ in a comment.
#include <string>
#include "engine/core/Log.h"
