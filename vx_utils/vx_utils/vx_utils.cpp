#include "vx_utils.h"

namespace vx
{
JUCE_IMPLEMENT_SINGLETON (Audio_format_manager)

Audio_format_manager::Audio_format_manager() { registerBasicFormats(); }

Audio_format_manager::~Audio_format_manager() { clearSingletonInstance(); }
} // namespace vx
