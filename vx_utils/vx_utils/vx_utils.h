/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 vx_utils
  vendor:             zorv
  version:            0.1.0
  name:               Velmora utilities
  description:        Process-wide services shared by every plug-in instance
  dependencies:       juce_events, juce_audio_formats

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

namespace vx
{
// The one audio-format manager of the process: every plug-in instance decodes its impulse
// responses through it. The framework deletes it at shutdown.
class Audio_format_manager : public juce::DeletedAtShutdown, public juce::AudioFormatManager
{
public:
    Audio_format_manager();
    ~Audio_format_manager() override;

    // Creation takes a lock, so instances created on several threads at once share one manager;
    // a call from inside the constructor gets null rather than recursing.
    JUCE_DECLARE_SINGLETON (Audio_format_manager, false)
};
} // namespace vx
