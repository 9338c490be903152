#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

// What the user chooses. Each value has one text, used both in the saved state and in the names
// of the impulse-response resources, so the texts must never change.
enum class SpeakerModel : std::int32_t { QX4 = 0, QX6 = 1, QX8 = 2, QX9 = 3 };
enum class BassModel : std::int32_t { Natural_Bass = 0, Linear = 1 };
enum class PhaseModel : std::int32_t { Full_Range = 0, Linear_500Hz = 1, Minimum_Phase = 2 };

template <typename Model>
struct ModelTexts;

template <>
struct ModelTexts<SpeakerModel>
{
    static constexpr std::array<const char*, 4> texts { "QX4", "QX6", "QX8", "QX9" };
    static constexpr const char* unknown = "UNKNOWN_SPEAKER_MODEL";
    static constexpr SpeakerModel fallback = SpeakerModel::QX4;
};

template <>
struct ModelTexts<BassModel>
{
    static constexpr std::array<const char*, 2> texts { "Natural_Bass", "Linear" };
    static constexpr const char* unknown = "UNKNOWN_BASS_MODEL";
    // Older states that name no known alignment get the linear one, not the first.
    static constexpr BassModel fallback = BassModel::Linear;
};

template <>
struct ModelTexts<PhaseModel>
{
    static constexpr std::array<const char*, 3> texts { "Full_Range", "Linear_500Hz", "Minimum_Phase" };
    static constexpr const char* unknown = "UNKNOWN_PHASE_MODEL";
    static constexpr PhaseModel fallback = PhaseModel::Full_Range;
};

// The value's text; a value outside the table (possible through a cast) gives the "UNKNOWN_" text.
template <typename Model>
std::string format (const Model& value)
{
    const auto& texts = ModelTexts<Model>::texts;
    const auto index = static_cast<std::int64_t> (value);
    if (index >= 0 && index < static_cast<std::int64_t> (texts.size()))
        return texts[static_cast<std::size_t> (index)];
    return ModelTexts<Model>::unknown;
}

// The value named by the first word of the text (leading white space skipped, case sensitive);
// any other text, empty included, gives the enumeration's fallback.
template <typename Model>
Model parse (const std::string& text)
{
    std::istringstream stream (text);
    std::string word;
    stream >> word;
    const auto& texts = ModelTexts<Model>::texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (word == texts[i])
            return static_cast<Model> (i);
    return ModelTexts<Model>::fallback;
}
