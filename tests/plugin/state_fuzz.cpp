// libFuzzer target: any byte string restored as a state leaves the five settings inside their
// tables, and a text that is not a JSON object changes none of them.
#include "PluginProcessor.h"
#include "support/state_text.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

namespace
{
struct Snapshot
{
    bool hardBypass, processingEnabled;
    std::int32_t speaker, bass, phase;
    bool operator== (const Snapshot& o) const
    {
        return hardBypass == o.hardBypass && processingEnabled == o.processingEnabled && speaker == o.speaker && bass == o.bass
               && phase == o.phase;
    }
};

Snapshot snapshot (const VelmoraAudioProcessor& p)
{
    return { p.hardBypass.load(), p.processingEnabled.load(), static_cast<std::int32_t> (p.speakerModel.load()),
             static_cast<std::int32_t> (p.bassModel.load()), static_cast<std::int32_t> (p.phaseModel.load()) };
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto processor = std::make_unique<VelmoraAudioProcessor>();
    if (size > (1u << 20))
        return 0;
    const auto before = snapshot (*processor);
    processor->setStateInformation (data, static_cast<int> (size));
    const auto after = snapshot (*processor);

    if (after.speaker < 0 || after.speaker > 3 || after.bass < 0 || after.bass > 1 || after.phase < 0 || after.phase > 2)
        std::abort();

    // Only a text whose first non-blank character opens an object can be a state.
    if (! plugin_test::opensAnObject (data, size) && ! (after == before))
        std::abort();

    // What the processor saves afterwards is a complete state again.
    juce::MemoryBlock saved;
    {
        std::ostringstream quiet;
        auto* old = std::clog.rdbuf (quiet.rdbuf());
        processor->getStateInformation (saved);
        std::clog.rdbuf (old);
    }
    const auto state = juce::JSON::parse (saved.toString());
    if (state.getDynamicObject() == nullptr || state.getDynamicObject()->getProperties().size() != 5)
        std::abort();
    return 0;
}
