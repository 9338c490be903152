#pragma once

// Test double of the plug-in's processor: the settings and the reload the editor uses, with a
// count of reloads. The real processor lives in plugin/ and is not built into these tests.
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

enum class SpeakerModel : std::int32_t { QX4, QX6, QX8, QX9 };
enum class BassModel : std::int32_t { Natural_Bass, Linear };
enum class PhaseModel : std::int32_t { Full_Range, Linear_500Hz, Minimum_Phase };

class VelmoraAudioProcessor : public juce::AudioProcessor
{
public:
    // Atomic, as the processor's are: the editor writes them while the render thread reads.
    std::atomic<bool> hardBypass { false };
    std::atomic<bool> processingEnabled { true };
    std::atomic<PhaseModel> phaseModel { PhaseModel::Full_Range };
    std::atomic<SpeakerModel> speakerModel { SpeakerModel::QX4 };
    std::atomic<BassModel> bassModel { BassModel::Natural_Bass };

    int reloads = 0;
    void reloadIRFromInternalState() { ++reloads; }

    const juce::String getName() const override { return "double"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return true; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
