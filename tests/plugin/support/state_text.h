#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace plugin_test
{
// Whether a restored text can be taken for an object, read as the framework's parser reads it:
// decoded first (a byte-order mark selects UTF-16), then past every blank that parser skips,
// which takes in vertical tabs and form feeds as well as JSON's four.
inline bool opensAnObject (const void* data, std::size_t size)
{
    const auto text = juce::String::createStringFromData (data, static_cast<int> (size));
    return *text.getCharPointer().findEndOfWhitespace() == '{';
}
} // namespace plugin_test
