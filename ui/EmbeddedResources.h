#pragma once

// The catalogue that holds the editor's fonts and artwork. Code names resources through this
// alias only, so moving them into another catalogue changes this line and nothing else.
#include "BinaryData.h"

namespace UI
{
namespace Resources = ::BinaryData;
}
