#include "PluginProcessor.h"

#include "PluginEditor.h"

#include <BinaryData.h>
#include <vx_utils/vx_utils.h>

#include <iostream>
#include <sstream>
#include <string>

namespace
{
// 9 dB down: one unit in the last place below the float nearest to 10^(-9/20), bit pattern
// 0x3EB5AA19.
constexpr float outputGain = 0.35481337f;

std::pair<juce::AudioBuffer<float>, double> noImpulseResponse() { return { juce::AudioBuffer<float>(), 0.0 }; }

// The host rates the plug-in serves. Its responses correct loudspeakers across the audible band,
// which no lower rate carries; the preparation's work and memory grow with the rate (the
// resampled response is a quarter of a second long), and past this bound a host rate is more
// likely a fault than a studio's choice.
constexpr double lowestRate = 8000.0;
constexpr double highestRate = 768000.0;

// The longest stretch of a host call processed at once: the wet and dry copies hold this much,
// so a host's bound, however large, costs no more memory, and a call beyond it is processed in
// pieces without allocating.
constexpr int largestPiece = 8192;

// Why the plug-in cannot run with these settings, or nothing when it can.
std::string refusal (double sampleRate, int maximumBlockSize)
{
    std::ostringstream why;
    if (! (sampleRate >= lowestRate && sampleRate <= highestRate))
        why << "cannot run at a sample rate of " << sampleRate << " Hz (it serves " << lowestRate << " to "
            << highestRate << " Hz)";
    else if (maximumBlockSize <= 0)
        why << "cannot run with a maximum block size of " << maximumBlockSize << " samples";
    return why.str();
}

// Texts that would take the framework's JSON parser into undefined behaviour, which no saved
// state can be: it recurses once per nesting level, so a few hundred thousand brackets run it off
// the stack, and it gathers a number's integer digits in a signed 64-bit value and an exponent's
// digits in an int, both without a bound. A saved state nests one level and holds no numbers;
// such texts are treated as not being a state.
bool unsafeForParser (const char* text, std::size_t size)
{
    constexpr int nestingLimit = 64;
    constexpr int integerDigitsLimit = 18;
    constexpr int exponentDigitsLimit = 9; // leading zeros not counted
    enum class Run { none, integer, fraction, exponent };
    int depth = 0;
    Run run = Run::none;
    int digits = 0;
    char quote = 0; // the quote that opened the string being read, 0 outside strings
    bool escaped = false;
    for (std::size_t i = 0; i < size; ++i)
    {
        const char c = text[i];
        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c >= '0' && c <= '9')
        {
            if (run == Run::none)
            {
                const char before = i > 0 ? text[i - 1] : ' ';
                const bool afterExponentSign = (before == '+' || before == '-') && i > 1 && (text[i - 2] == 'e' || text[i - 2] == 'E');
                run = before == '.' ? Run::fraction
                      : (before == 'e' || before == 'E' || afterExponentSign) ? Run::exponent
                                                                                : Run::integer;
                digits = 0;
            }
            if (run == Run::integer && ++digits > integerDigitsLimit)
                return true;
            if (run == Run::exponent && (digits > 0 || c != '0') && ++digits > exponentDigitsLimit)
                return true;
            continue;
        }
        run = Run::none;
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == '{')
        {
            if (++depth > nestingLimit)
                return true;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return false;
}
} // namespace

VelmoraAudioProcessor::VelmoraAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

VelmoraAudioProcessor::~VelmoraAudioProcessor() = default;

const juce::String VelmoraAudioProcessor::getName() const { return "Zorv Velmora"; }

void VelmoraAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // The render thread waits for the whole preparation; it never sees a half-built wet path.
    const juce::ScopedLock lock (processLock);

    // Settings it cannot serve leave it as released: blocks pass through untouched, and a later
    // preparation with usable settings starts afresh.
    const auto why = refusal (sampleRate, maximumBlockSize);
    if (! why.empty())
    {
        convolver.reset();
        std::cerr << "Zorv Velmora: " << why << "; the audio passes through unprocessed" << std::endl;
        return;
    }

    // Nothing may leave towards the host, which would end with it: a preparation that fails
    // (memory, or a library's refusal) leaves the plug-in passing audio through.
    try
    {
        if (convolver == nullptr || convolver->get_sample_rate() != sampleRate
            || convolver->get_block_size() != static_cast<std::uint64_t> (maximumBlockSize))
            convolver = std::make_unique<WetConvolver> (sampleRate, maximumBlockSize);

        auto [ir, irSampleRate] = getCurrentIR();
        if (ir.getNumChannels() > 0 && ir.getNumSamples() > 0 && irSampleRate > 0.0)
        {
            convolver->set_ir (ir, irSampleRate, getTotalNumOutputChannels());
        }
        else
        {
            // Without a response the engine's resampled length is not defined (0/0); a fresh
            // engine that never got one keeps the wet path silent and the dry path undelayed
            // instead of going on with the previous response.
            convolver = std::make_unique<WetConvolver> (sampleRate, maximumBlockSize);
        }

        dryDelay.setDelay (convolver->irLength / 2);

        const auto channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
        pieceLength = juce::jmin (maximumBlockSize, largestPiece);
        wet.setSize (channels, pieceLength, false, false, true);
        dry.setSize (channels, pieceLength, false, false, true);
    }
    catch (const std::exception& e)
    {
        convolver.reset();
        std::cerr << "Zorv Velmora: the preparation failed (" << e.what() << "); the audio passes through unprocessed"
                  << std::endl;
    }
    catch (...)
    {
        convolver.reset();
        std::cerr << "Zorv Velmora: the preparation failed; the audio passes through unprocessed" << std::endl;
    }
}

void VelmoraAudioProcessor::releaseResources()
{
    const juce::ScopedLock lock (processLock);
    convolver.reset();
}

void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto n = buffer.getNumSamples();
    const auto outputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    for (auto ch = getTotalNumInputChannels(); ch < outputs; ++ch)
        buffer.clear (ch, 0, n);

    const juce::ScopedLock lock (processLock);

    // A call without samples (hosts send them) has no fade to carry a switch of processing: the
    // next call with samples does.
    if (convolver == nullptr || hardBypass.load() || n == 0)
        return;

    const auto channels = buffer.getNumChannels();
    const bool now = processingEnabled.load();
    const bool fade = now != lastProcessingEnabled;
    // One block of linear cross-fade when processing was switched, over the whole call; the
    // gains of the two paths sum to 1. Each gain steps on from the previous sample's.
    const float wetFrom = now ? 0.0f : 1.0f;
    const float wetStep = ((1.0f - wetFrom) - wetFrom) / static_cast<float> (juce::jmax (n, 1));
    const float dryStep = (wetFrom - (1.0f - wetFrom)) / static_cast<float> (juce::jmax (n, 1));
    float wetGain = wetFrom, dryGain = 1.0f - wetFrom;

    // Both paths take a call of any length, so the wet and dry signals stay in step whatever
    // the host's calls; a call longer than the copies is processed in pieces.
    for (int start = 0; start < n; start += pieceLength)
    {
        const int length = juce::jmin (pieceLength, n - start);
        wet.setSize (channels, length, false, false, true);
        dry.setSize (channels, length, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
        {
            wet.copyFrom (ch, 0, buffer, ch, start, length);
            dry.copyFrom (ch, 0, buffer, ch, start, length);
        }

        convolver->process_block (wet, channels);
        dryDelay.process (dry);

        if (! fade)
        {
            const auto& source = now ? wet : dry;
            for (int ch = 0; ch < channels; ++ch)
                buffer.copyFrom (ch, start, source, ch, 0, length);
            continue;
        }
        float w = wetGain, d = dryGain;
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* x = wet.getReadPointer (ch);
            const float* y = dry.getReadPointer (ch);
            float* out = buffer.getWritePointer (ch, start);
            w = wetGain;
            d = dryGain;
            for (int i = 0; i < length; ++i, w += wetStep, d += dryStep)
            {
                float mixed = 0.0f;
                mixed += x[i] * w;
                mixed += y[i] * d;
                out[i] = mixed;
            }
        }
        wetGain = w;
        dryGain = d;
    }
    lastProcessingEnabled = now;

    buffer.applyGain (outputGain);
}

double VelmoraAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelmoraAudioProcessor::acceptsMidi() const { return false; }
bool VelmoraAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VelmoraAudioProcessor::createEditor()
{
    auto* editor = new PluginEditor (*this);
    editor->setLookAndFeel (&*lookAndFeel);
    return editor;
}

bool VelmoraAudioProcessor::hasEditor() const { return true; }
int VelmoraAudioProcessor::getNumPrograms() { return 1; }
int VelmoraAudioProcessor::getCurrentProgram() { return 0; }
void VelmoraAudioProcessor::setCurrentProgram (int) {}
const juce::String VelmoraAudioProcessor::getProgramName (int) { return {}; }
void VelmoraAudioProcessor::changeProgramName (int, const juce::String&) {}

void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = juce::JSON::parse ("{}");
    auto* object = state.getDynamicObject();
    object->setProperty ("hardBypass", hardBypass.load());
    object->setProperty ("processingEnabled", processingEnabled.load());
    object->setProperty ("phaseModel", juce::String::fromUTF8 (format (phaseModel.load()).c_str()));
    object->setProperty ("speakerModel", juce::String::fromUTF8 (format (speakerModel.load()).c_str()));
    object->setProperty ("bassModel", juce::String::fromUTF8 (format (bassModel.load()).c_str()));

    {
        juce::MemoryOutputStream stream (destData, false);
        juce::JSON::writeToStream (stream, state, true);
    }

    std::clog << juce::JSON::toString (state, false).toStdString() << std::endl;
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // The guard reads the text as the parser will, decoded (the framework's decoding of a stream's
    // bytes): behind a byte-order mark the bytes are UTF-16, where no two digits stand side by side.
    const auto decoded = juce::String::createStringFromData (data, sizeInBytes);
    if (unsafeForParser (decoded.toRawUTF8(), decoded.getNumBytesAsUTF8()))
        return;
    const auto state = juce::JSON::parse (decoded);
    // An array counts as an object to the framework's var; only a JSON object is a state.
    if (state.getDynamicObject() == nullptr)
        return;

    const auto text = [&state] (const char* key, const std::string& current) {
        return state.getProperty (key, juce::String::fromUTF8 (current.c_str())).toString().toStdString();
    };

    hardBypass = static_cast<bool> (state.getProperty ("hardBypass", hardBypass.load()));
    processingEnabled = static_cast<bool> (state.getProperty ("processingEnabled", processingEnabled.load()));
    phaseModel = parse<PhaseModel> (text ("phaseModel", format (phaseModel.load())));
    speakerModel = parse<SpeakerModel> (text ("speakerModel", format (speakerModel.load())));
    bassModel = parse<BassModel> (text ("bassModel", format (bassModel.load())));

    if (getSampleRate() > 0.0 && getBlockSize() > 0)
        prepareToPlay (getSampleRate(), getBlockSize());

    showStateInEditor();
}

void VelmoraAudioProcessor::showStateInEditor()
{
    // Hosts may restore state on any thread, but an editor may only be touched on the message
    // thread: from elsewhere the update is posted there.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        updateEditorState();
        return;
    }

    std::weak_ptr<int> alive = lifeToken;
    juce::MessageManager::callAsync ([this, alive] {
        if (alive.lock() != nullptr)
            updateEditorState();
    });
}

void VelmoraAudioProcessor::updateEditorState()
{
    if (auto* editor = dynamic_cast<PluginEditor*> (getActiveEditor()))
        editor->updateState();
}

bool VelmoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == input && input.size() > 0;
}

std::pair<juce::AudioBuffer<float>, double> VelmoraAudioProcessor::getCurrentIR()
{
    const auto name = format (speakerModel.load()) + "_" + format (bassModel.load()) + "_"
                      + format (phaseModel.load()) + "_wav";

    int size = 0;
    const auto* bytes = BinaryData::getNamedResource (name.c_str(), size);
    if (bytes == nullptr || size <= 0)
    {
        std::cerr << "Failed to load internal IR named " << name << std::endl;
        return noImpulseResponse();
    }

    std::unique_ptr<juce::AudioFormatReader> reader;
    if (auto* manager = vx::Audio_format_manager::getInstance())
        reader.reset (manager->createReaderFor (
            std::make_unique<juce::MemoryInputStream> (bytes, static_cast<std::size_t> (size), false)));
    if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        std::cerr << "failed to create wav reader for IR " << name << "." << std::endl;
        return noImpulseResponse();
    }

    std::clog << "loaded IR " << name << ", lengh: " << reader->lengthInSamples << " samples" << std::endl;
    const auto length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> ir (1, length);
    reader->read (&ir, 0, length, 0, true, false);
    return { std::move (ir), reader->sampleRate };
}

void VelmoraAudioProcessor::reloadIRFromInternalState() { prepareToPlay (getSampleRate(), getBlockSize()); }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new VelmoraAudioProcessor(); }
