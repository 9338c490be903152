// velmora-render: renders a WAV file through the plug-in, driving it the way a host adapter
// does, and writes the result. Without an input it renders a short built-in test signal.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "Models.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
const char* const usage =
    "usage: velmora-render [options] [INPUT.wav]\n"
    "  -o, --output FILE     where the result goes (default velmora-out.wav)\n"
    "  --speaker QX4|QX6|QX8|QX9\n"
    "  --bass Natural_Bass|Linear\n"
    "  --phase Full_Range|Linear_500Hz|Minimum_Phase\n"
    "  --processing on|off   corrected (on) or delayed dry signal (off)\n"
    "  --bypass on|off       hard bypass: the input passes untouched\n"
    "  --block N             host block size (default 512)\n"
    "  --rate HZ             host sample rate of the built-in signal (default 48000);\n"
    "                        an input file plays at its own rate\n"
    "Without INPUT a 2 s stereo test signal is rendered: a sine sweep on the left, clicks on\n"
    "the right. The output is 32-bit float WAV with the input's channel count.\n";

struct Failure
{
    std::string message;
};

struct Options
{
    juce::File input;
    juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile ("velmora-out.wav");
    std::map<std::string, juce::var> settings;
    int block = 512;
    std::optional<double> rate;
};

template <typename Model>
juce::var modelText (const std::string& option, const std::string& value)
{
    for (const auto* text : ModelTexts<Model>::texts)
        if (value == text)
            return juce::String (text);
    std::string known;
    for (const auto* text : ModelTexts<Model>::texts)
        known += std::string (known.empty() ? "" : ", ") + text;
    throw Failure { "unknown " + option + " '" + value + "' (one of " + known + ")" };
}

bool onOff (const std::string& option, const std::string& value)
{
    if (value == "on")
        return true;
    if (value == "off")
        return false;
    throw Failure { "--" + option + " takes on or off, not '" + value + "'" };
}

double positiveNumber (const std::string& option, const std::string& value, double limit)
{
    const auto text = juce::String (value).trim();
    const auto number = text.getDoubleValue();
    if (! text.containsOnly ("0123456789.") || text.isEmpty() || ! (number > 0.0) || number > limit)
        throw Failure { "--" + option + " takes a positive number up to " + std::to_string ((long long) limit)
                        + ", not '" + value + "'" };
    return number;
}

Options parseOptions (int argc, char** argv)
{
    Options options;
    bool haveInput = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help")
        {
            std::cout << usage;
            std::exit (0);
        }
        if (arg.rfind ("-", 0) != 0)
        {
            if (haveInput)
                throw Failure { "more than one input file given" };
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
            haveInput = true;
            continue;
        }
        if (i + 1 >= argc)
            throw Failure { "option " + arg + " needs a value" };
        const std::string value = argv[++i];
        if (arg == "-o" || arg == "--output")
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--speaker")
            options.settings["speakerModel"] = modelText<SpeakerModel> ("speaker model", value);
        else if (arg == "--bass")
            options.settings["bassModel"] = modelText<BassModel> ("bass model", value);
        else if (arg == "--phase")
            options.settings["phaseModel"] = modelText<PhaseModel> ("phase model", value);
        else if (arg == "--processing")
            options.settings["processingEnabled"] = onOff ("processing", value);
        else if (arg == "--bypass")
            options.settings["hardBypass"] = onOff ("bypass", value);
        else if (arg == "--block")
            options.block = static_cast<int> (positiveNumber ("block", value, 65536));
        else if (arg == "--rate")
            options.rate = positiveNumber ("rate", value, 768000);
        else
            throw Failure { "unknown option " + arg };
    }
    if (haveInput && options.input == options.output)
        throw Failure { "the output would overwrite the input" };
    return options;
}

// The source of samples: a WAV file or the built-in test signal.
class Source
{
public:
    virtual ~Source() = default;
    virtual int channels() const = 0;
    virtual double rate() const = 0;
    virtual juce::int64 length() const = 0;
    virtual void read (juce::AudioBuffer<float>& block, juce::int64 position) = 0;
};

class WavSource : public Source
{
public:
    explicit WavSource (const juce::File& file)
    {
        if (! file.existsAsFile())
            throw Failure { "no such file: " + file.getFullPathName().toStdString() };
        auto stream = file.createInputStream();
        if (stream == nullptr)
            throw Failure { "cannot read " + file.getFullPathName().toStdString() };
        juce::WavAudioFormat wav;
        reader.reset (wav.createReaderFor (stream.release(), true));
        if (reader == nullptr)
            throw Failure { file.getFullPathName().toStdString() + " is not a WAV file" };
        if (reader->numChannels < 1 || reader->numChannels > 2)
            throw Failure { file.getFullPathName().toStdString() + " has " + std::to_string (reader->numChannels)
                            + " channels; mono or stereo only" };
        if (! (reader->sampleRate > 0.0))
            throw Failure { file.getFullPathName().toStdString() + " has no sample rate" };
    }
    int channels() const override { return static_cast<int> (reader->numChannels); }
    double rate() const override { return reader->sampleRate; }
    juce::int64 length() const override { return reader->lengthInSamples; }
    void read (juce::AudioBuffer<float>& block, juce::int64 position) override
    {
        if (! reader->read (&block, 0, block.getNumSamples(), position, true, true))
            throw Failure { "read error in the input" };
    }

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
};

class TestSignal : public Source
{
public:
    explicit TestSignal (double rateIn) : sampleRate (rateIn) {}
    int channels() const override { return 2; }
    double rate() const override { return sampleRate; }
    juce::int64 length() const override { return static_cast<juce::int64> (2.0 * sampleRate); }
    void read (juce::AudioBuffer<float>& block, juce::int64 position) override
    {
        // Left: exponential sweep 20 Hz to 20 kHz at -12 dBFS; right: a full-scale click every
        // quarter second, which shows the impulse response itself.
        const double seconds = 2.0, f0 = 20.0, f1 = 20000.0;
        const double k = std::log (f1 / f0);
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const double t = static_cast<double> (position + i) / sampleRate;
            const double phase = 2.0 * juce::MathConstants<double>::pi * f0 * seconds / k * (std::exp (t / seconds * k) - 1.0);
            block.setSample (0, i, static_cast<float> (0.25 * std::sin (phase)));
            const auto period = static_cast<juce::int64> (sampleRate / 4.0);
            block.setSample (1, i, (position + i) % period == period / 2 ? 1.0f : 0.0f);
        }
    }

private:
    double sampleRate;
};

class Progress
{
public:
    Progress (juce::int64 totalIn, double rate) : total (totalIn), shown (isatty (STDERR_FILENO) && static_cast<double> (totalIn) > rate * 20.0) {}
    void update (juce::int64 done)
    {
        if (! shown)
            return;
        const int percent = static_cast<int> (100 * done / juce::jmax<juce::int64> (total, 1));
        if (percent == last)
            return;
        last = percent;
        std::string bar (static_cast<std::size_t> (percent / 2), '#');
        bar.resize (50, ' ');
        std::fprintf (stderr, "\r[%s] %3d%%", bar.c_str(), percent);
        if (done >= total)
            std::fprintf (stderr, "\n");
        std::fflush (stderr);
    }

private:
    juce::int64 total;
    bool shown;
    int last = -1;
};

int render (const Options& options)
{
    std::unique_ptr<Source> source;
    if (options.input != juce::File())
    {
        source = std::make_unique<WavSource> (options.input);
        if (options.rate && *options.rate != source->rate())
            throw Failure { "--rate " + std::to_string (*options.rate) + " differs from the input's rate "
                            + std::to_string (source->rate()) + "; the input plays at its own rate" };
    }
    else
    {
        source = std::make_unique<TestSignal> (options.rate.value_or (48000.0));
    }

    const auto channels = source->channels();
    const auto rate = source->rate();
    const auto block = options.block;

    // The order of a host adapter: create, restore the saved settings, editor on the message
    // thread, prepare at 44.1 kHz, apply the host's buses, prepare at the host's rate.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    if (! options.settings.empty())
    {
        auto* object = new juce::DynamicObject();
        for (const auto& [key, value] : options.settings)
            object->setProperty (juce::Identifier (key), value);
        const auto text = juce::JSON::toString (juce::var (object), true);
        plugin->setStateInformation (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8()));
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->hasEditor() ? plugin->createEditorIfNeeded() : nullptr);

    plugin->setRateAndBufferSizeDetails (44100.0, block);
    plugin->prepareToPlay (44100.0, block);

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! plugin->setBusesLayout (layout))
        throw Failure { "the plug-in refuses a " + std::to_string (channels) + "-channel layout" };
    plugin->setRateAndBufferSizeDetails (rate, block);
    plugin->prepareToPlay (rate, block);

    // Written beside the target and moved over it only when complete, so a failure leaves no
    // partial output behind.
    juce::TemporaryFile temporary (options.output);
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            throw Failure { "cannot write " + options.output.getFullPathName().toStdString() };
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, static_cast<unsigned int> (channels), 32, {}, 0));
        if (writer == nullptr)
            throw Failure { "cannot write a WAV file at " + std::to_string (rate) + " Hz" };
        stream.release();

        Progress progress (source->length(), rate);
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        for (juce::int64 position = 0; position < source->length(); position += block)
        {
            const auto n = static_cast<int> (juce::jmin<juce::int64> (block, source->length() - position));
            buffer.setSize (channels, n, false, false, true);
            source->read (buffer, position);
            {
                const juce::ScopedLock lock (plugin->getCallbackLock());
                plugin->processBlock (buffer, midi);
            }
            if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
                throw Failure { "write error in " + options.output.getFullPathName().toStdString() };
            progress.update (position + n);
        }
    }
    if (! temporary.overwriteTargetFileWithTemporary())
        throw Failure { "cannot move the result to " + options.output.getFullPathName().toStdString() };

    editor.reset();
    plugin->releaseResources();
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    plugin.reset();

    std::cout << "velmora-render: wrote " << source->length() << " samples x " << channels << " channels at " << rate
              << " Hz to " << options.output.getFullPathName() << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        return render (parseOptions (argc, argv));
    }
    catch (const Failure& failure)
    {
        std::cerr << "velmora-render: " << failure.message << std::endl;
        return 2;
    }
}
