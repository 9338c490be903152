#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <utility>

#include "Models.h"
#include "ui/LookAndFeel.h"
#include "SimpleMultichannelDelay.h"
#include "WetPath.h"

class VelmoraAudioProcessor : public juce::AudioProcessor
{
public:
    VelmoraAudioProcessor();
    ~VelmoraAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The impulse response the three model settings name, decoded from the catalogue, with its
    // sample rate; an empty buffer and 0 when it cannot be had.
    std::pair<juce::AudioBuffer<float>, double> getCurrentIR();
    // Installs the impulse response of the current settings at the current rate and block size.
    void reloadIRFromInternalState();

    // The five settings. The editor writes them on the message thread while the render thread
    // reads them, so each is atomic; a model change takes effect at the next preparation.
    std::atomic<bool> hardBypass { false };
    std::atomic<bool> processingEnabled { true };
    std::atomic<PhaseModel> phaseModel { PhaseModel::Full_Range };
    std::atomic<SpeakerModel> speakerModel { SpeakerModel::QX4 };
    std::atomic<BassModel> bassModel { BassModel::Natural_Bass };

protected:
    // Makes an open editor show the current settings; always called on the message thread.
    virtual void updateEditorState();

private:
    void showStateInEditor();

    juce::CriticalSection processLock;
    std::unique_ptr<WetConvolver> convolver;
    SimpleMultichannelDelay dryDelay;
    // The wet and dry copies of up to pieceLength samples of a call, sized at preparation so that
    // calls of any length are processed without allocating on the render thread.
    juce::AudioBuffer<float> wet, dry;
    int pieceLength = 1;
    bool lastProcessingEnabled = true;
    // Lets an editor update posted from another thread find out whether this processor still
    // exists when the message thread gets to it (both the check and the destruction happen there).
    std::shared_ptr<int> lifeToken = std::make_shared<int> (0);
    // One look-and-feel per process, shared by every instance; each processor holds a counted
    // reference so it outlives every editor.
    juce::SharedResourcePointer<UI::LookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessor)
};
