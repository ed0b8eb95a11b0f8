#pragma once
#include "win/SubclassedWindow.h"

namespace win {

// A static (text) control.
class Static : public SubclassedWindow {};

}  // namespace win
