#include "support/gui_fixture.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>

TEST (LookAndFeel, Placeholder) {}
