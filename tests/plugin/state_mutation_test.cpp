// Malformed state texts, made by mutating valid ones with a fixed seed: a restore must never
// crash, never leave a setting outside its table, and change nothing unless the text is an
// object.
#include "PluginProcessor.h"
#include "support/plugin_test.h"
#include "support/state_text.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using plugin_test::restore;
using plugin_test::stateText;

const char* const seeds[] = {
    R"({"hardBypass": false, "processingEnabled": true, "phaseModel": "Full_Range", "speakerModel": "QX4", "bassModel": "Natural_Bass"})",
    R"({"speakerModel": "QX8"})",
    R"({"bassModel": "Linear", "phaseModel": "Minimum_Phase", "hardBypass": 1})",
    R"([{"speakerModel": "QX9"}])",
    R"({"processingEnabled": "false", "x": {"y": [1, 2.5e300, -0.0, "\u0041\n"]}})",
};

const char* const fragments[] = { "{", "}", "[", "]", "\"", ":", ",", "\\", "\\u", "\\ud800", "null", "true", "1e999",
                                  "-", "QX9", "Linear", "\"speakerModel\": ", "\"bassModel\": ", "\xc3", "\xff", " " };

// What any restore must leave: the five keys with valid values; nothing changed unless the text
// is a JSON object; a key the object lacks keeps its value.
void expectSoundRestore (const std::string& before, const std::string& text, const std::string& after)
{
    auto saved = juce::JSON::parse (juce::String (after));
    auto* object = saved.getDynamicObject();
    ASSERT_NE (object, nullptr);
    ASSERT_EQ (object->getProperties().size(), 5);
    EXPECT_TRUE (saved["hardBypass"].isBool());
    EXPECT_TRUE (saved["processingEnabled"].isBool());
    EXPECT_EQ (format (parse<SpeakerModel> (saved["speakerModel"].toString().toStdString())), saved["speakerModel"].toString().toStdString());
    EXPECT_EQ (format (parse<BassModel> (saved["bassModel"].toString().toStdString())), saved["bassModel"].toString().toStdString());
    EXPECT_EQ (format (parse<PhaseModel> (saved["phaseModel"].toString().toStdString())), saved["phaseModel"].toString().toStdString());

    // Judged from the text itself: the parser is not run on mutated texts here, since some of
    // them are exactly what the restore refuses to hand it. A key may be spelt with escapes.
    const bool mayBeObject = plugin_test::opensAnObject (text.data(), text.size());
    const auto old = juce::JSON::parse (juce::String (before));
    for (const auto* key : { "hardBypass", "processingEnabled", "phaseModel", "speakerModel", "bassModel" })
        if (! mayBeObject || (text.find ('\\') == std::string::npos && text.find (std::string ("\"") + key + "\"") == std::string::npos))
            EXPECT_EQ (saved[key], old[key]) << key;
}

std::string mutate (std::string text, std::mt19937& random)
{
    const auto pick = [&] (std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t> (0, n - 1) (random); };
    const int steps = 1 + static_cast<int> (pick (4));
    for (int s = 0; s < steps; ++s)
    {
        switch (pick (6))
        {
            case 0: if (! text.empty()) text[pick (text.size())] = static_cast<char> (pick (256)); break;
            case 1: if (! text.empty()) text.erase (pick (text.size()), 1 + pick (8)); break;
            case 2: text.insert (pick (text.size() + 1), fragments[pick (std::size (fragments))]); break;
            case 3: text.resize (pick (text.size() + 1)); break;
            case 4: text.insert (pick (text.size() + 1), std::string (1 + pick (3000), "a[{\"0"[pick (5)])); break;
            case 5: text.insert (pick (text.size() + 1), 1, '\0'); break;
        }
    }
    return text;
}

TEST (StateMutation, MalformedTextsNeverCrashOrCorruptTheSettings)
{
    std::mt19937 random (20261212);
    VelmoraAudioProcessor processor;
    for (int i = 0; i < 20000; ++i)
    {
        const auto text = mutate (seeds[static_cast<std::size_t> (i) % std::size (seeds)], random);
        const auto before = stateText (processor);
        restore (processor, text);
        const auto after = stateText (processor);
        SCOPED_TRACE (text);
        expectSoundRestore (before, text, after);
        if (HasFailure())
            return;
    }
}

TEST (StateMutation, HugeAndDeeplyNestedTextsAreHandled)
{
    VelmoraAudioProcessor processor;
    const std::string huge (8 << 20, 'Q');
    restore (processor, "{\"speakerModel\": \"" + huge + "\", \"bassModel\": \"Natural_Bass\"}");
    EXPECT_EQ (processor.speakerModel.load(), SpeakerModel::QX4);
    EXPECT_EQ (processor.bassModel.load(), BassModel::Natural_Bass);

    // Nesting far deeper than any real state would take the parser's recursion off the stack.
    processor.speakerModel = SpeakerModel::QX9;
    const std::string deep = std::string (1 << 20, '[') + std::string (1 << 20, ']');
    restore (processor, deep);
    restore (processor, "{\"speakerModel\": \"QX6\", \"x\": " + deep + "}");
    restore (processor, std::string (1 << 20, '{'));
    // The parser takes single-quoted strings too: a double quote inside one opens nothing.
    restore (processor, "{\"x\": '\"', \"speakerModel\": \"QX6\", \"y\": " + deep + "}");
    EXPECT_EQ (processor.speakerModel.load(), SpeakerModel::QX9);
}

TEST (StateMutation, NumbersTooLongForTheParserRefuseTheText)
{
    struct Case
    {
        const char* text;
        SpeakerModel expected; // starting from QX9
    };
    const Case cases[] = {
        { R"({"n": 12345678901234567890, "speakerModel": "QX6"})", SpeakerModel::QX9 },
        { R"({"speakerModel": "QX6", "n": [-99999999999999999999]})", SpeakerModel::QX9 },
        { R"({"speakerModel": "QX6", "n": 123456789012345678})", SpeakerModel::QX6 },
        { R"({"speakerModel": "QX6", "n": 1.000000000000000000000001e-00000000000000000000007})", SpeakerModel::QX6 },
        { R"({"speakerModel": "QX6", "n": "12345678901234567890123"})", SpeakerModel::QX6 },
        { R"({"speakerModel": "QX6", "n": 1e1234567890})", SpeakerModel::QX9 },
        { R"({"speakerModel": "QX6", "n": 2.5E-0001234567890})", SpeakerModel::QX9 },
        { R"({"speakerModel": "QX6", "n": 1e123456789})", SpeakerModel::QX6 },
    };
    // Behind a byte-order mark the framework reads the bytes as UTF-16, where a digit's neighbours
    // are zero bytes: the text must be judged as decoded.
    const auto utf16 = [] (const char* text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
        for (const char* c = text; *c != 0; ++c)
            bytes += bigEndian ? std::string { '\0', *c } : std::string { *c, '\0' };
        return bytes;
    };
    for (const auto& c : cases)
        for (const auto& [encoding, text] : { std::pair<const char*, std::string> { "UTF-8", c.text },
                                              { "UTF-16LE", utf16 (c.text, false) },
                                              { "UTF-16BE", utf16 (c.text, true) } })
        {
            VelmoraAudioProcessor processor;
            processor.speakerModel = SpeakerModel::QX9;
            restore (processor, text);
            EXPECT_EQ (processor.speakerModel.load(), c.expected) << encoding << ": " << c.text;
        }
}
} // namespace
