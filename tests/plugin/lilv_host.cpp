// A small LV2 host on lilv, the library Linux hosts use: loads the plug-in's bundle with the
// features a DAW offers (urid:map, options, bounded block length), restores a state through the
// plug-in's state interface, renders a WAV file block by block, then saves the state, carries it
// through lilv's own serialisation into a second instance and saves it again.
//
// usage: velmora_lilv_host --bundle DIR --uri URI --input IN.wav --output OUT.wav --block N
//                          [--state JSON] [--state-out FILE]
// Prints "state: <json>" and "restored state: <json>"; exits 1 when they differ.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
struct Urids
{
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;

    LV2_URID map (const char* uri)
    {
        auto [it, added] = ids.emplace (uri, static_cast<LV2_URID> (uris.size() + 1));
        if (added)
            uris.emplace_back (uri);
        return it->second;
    }
    const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }
};

// The framework stores its state as a length, a dot and its own base-64 alphabet over the bytes
// taken as a little-endian bit stream.
const char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

std::string encodeState (const std::string& bytes)
{
    const std::size_t bits = bytes.size() * 8;
    std::string out = std::to_string (bytes.size()) + ".";
    for (std::size_t start = 0; start < bits; start += 6)
    {
        unsigned value = 0;
        for (unsigned k = 0; k < 6 && start + k < bits; ++k)
            value |= ((static_cast<unsigned char> (bytes[(start + k) / 8]) >> ((start + k) % 8)) & 1u) << k;
        out += alphabet[value];
    }
    return out;
}

std::string decodeState (const std::string& text)
{
    const auto dot = text.find ('.');
    if (dot == std::string::npos)
        throw std::runtime_error ("state without a length");
    std::string bytes (std::stoul (text.substr (0, dot)), '\0');
    std::size_t bit = 0;
    for (std::size_t i = dot + 1; i < text.size() && text[i] != '\0'; ++i)
    {
        const char* at = std::strchr (alphabet, text[i]);
        if (at == nullptr)
            continue;
        const auto value = static_cast<unsigned> (at - alphabet);
        for (unsigned k = 0; k < 6 && bit < bytes.size() * 8; ++k, ++bit)
            if ((value >> k) & 1u)
                bytes[bit / 8] = static_cast<char> (bytes[bit / 8] | (1 << (bit % 8)));
    }
    return bytes;
}

struct StateSlot
{
    LV2_URID key;
    LV2_URID stringType;
    std::string value; // the encoded text, terminating zero included
};

LV2_State_Status storeState (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
{
    auto* slot = static_cast<StateSlot*> (handle);
    if (key != slot->key || type != slot->stringType)
        return LV2_STATE_ERR_BAD_TYPE;
    slot->value.assign (static_cast<const char*> (value), size);
    return LV2_STATE_SUCCESS;
}

const void* retrieveState (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    auto* slot = static_cast<StateSlot*> (handle);
    if (key != slot->key)
        return nullptr;
    *size = slot->value.size();
    *type = slot->stringType;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return slot->value.data();
}

class Host
{
public:
    Host (const std::string& bundle, const std::string& uri, double rateIn, int blockIn) : rate (rateIn), block (blockIn)
    {
        mapFeatureData = { this, [] (LV2_URID_Map_Handle h, const char* u) { return static_cast<Host*> (h)->urids.map (u); } };
        unmapFeatureData = { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<Host*> (h)->urids.unmap (id); } };
        blockLength = block;
        options = {
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &blockLength },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &minBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        featureList = { { LV2_URID__map, &mapFeatureData },
                        { LV2_URID__unmap, &unmapFeatureData },
                        { LV2_OPTIONS__options, options.data() },
                        { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
        for (auto& f : featureList)
            features.push_back (&f);
        features.push_back (nullptr);

        world = lilv_world_new();
        std::string dir = bundle.back() == '/' ? bundle : bundle + "/";
        LilvNode* bundleNode = lilv_new_file_uri (world, nullptr, dir.c_str());
        lilv_world_load_bundle (world, bundleNode);
        lilv_node_free (bundleNode);
        LilvNode* uriNode = lilv_new_uri (world, uri.c_str());
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
        lilv_node_free (uriNode);
        if (plugin == nullptr)
            throw std::runtime_error ("no plug-in " + uri + " in " + bundle);
        stateKey = urids.map ((uri + ":StateString").c_str());
    }

    ~Host() { lilv_world_free (world); }

    struct Instance
    {
        LilvInstance* instance = nullptr;
        std::vector<float> controls;
        std::vector<std::vector<uint8_t>> atoms;
        std::vector<uint32_t> audioIn, audioOut, atomIn, atomOut;
        ~Instance()
        {
            if (instance != nullptr)
                lilv_instance_free (instance);
        }
    };

    std::unique_ptr<Instance> instantiate()
    {
        auto result = std::make_unique<Instance>();
        result->instance = lilv_plugin_instantiate (plugin, rate, features.data());
        if (result->instance == nullptr)
            throw std::runtime_error ("the plug-in refused to instantiate");

        const auto ports = lilv_plugin_get_num_ports (plugin);
        LilvNode* audio = lilv_new_uri (world, LV2_CORE__AudioPort);
        LilvNode* control = lilv_new_uri (world, LV2_CORE__ControlPort);
        LilvNode* atom = lilv_new_uri (world, LV2_ATOM__AtomPort);
        LilvNode* input = lilv_new_uri (world, LV2_CORE__InputPort);
        result->controls.resize (ports, 0.0f);
        result->atoms.resize (ports);
        for (uint32_t i = 0; i < ports; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
            const bool isInput = lilv_port_is_a (plugin, port, input);
            if (lilv_port_is_a (plugin, port, audio))
                (isInput ? result->audioIn : result->audioOut).push_back (i);
            else if (lilv_port_is_a (plugin, port, control))
            {
                LilvNode* def = nullptr;
                lilv_port_get_range (plugin, port, &def, nullptr, nullptr);
                result->controls[i] = def != nullptr ? lilv_node_as_float (def) : 0.0f;
                lilv_node_free (def);
                lilv_instance_connect_port (result->instance, i, &result->controls[i]);
            }
            else if (lilv_port_is_a (plugin, port, atom))
            {
                result->atoms[i].assign (8192, 0);
                lilv_instance_connect_port (result->instance, i, result->atoms[i].data());
                (isInput ? result->atomIn : result->atomOut).push_back (i);
            }
            else
                lilv_instance_connect_port (result->instance, i, nullptr);
        }
        lilv_node_free (audio);
        lilv_node_free (control);
        lilv_node_free (atom);
        lilv_node_free (input);
        return result;
    }

    const LV2_State_Interface* stateInterface (Instance& i) const
    {
        const auto* iface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (i.instance, LV2_STATE__interface));
        if (iface == nullptr)
            throw std::runtime_error ("the plug-in has no state interface");
        return iface;
    }

    void restoreJson (Instance& i, const std::string& json)
    {
        StateSlot slot { stateKey, urids.map (LV2_ATOM__String), encodeState (json) };
        slot.value.push_back ('\0');
        if (stateInterface (i)->restore (i.instance->lv2_handle, retrieveState, &slot, 0, features.data()) != LV2_STATE_SUCCESS)
            throw std::runtime_error ("state restore failed");
    }

    std::string saveJson (Instance& i)
    {
        StateSlot slot { stateKey, urids.map (LV2_ATOM__String), {} };
        if (stateInterface (i)->save (i.instance->lv2_handle, storeState, &slot, 0, features.data()) != LV2_STATE_SUCCESS)
            throw std::runtime_error ("state save failed");
        return decodeState (slot.value);
    }

    // What a DAW does with a project: lilv's state object, written as text and read back.
    std::string carryState (Instance& from, Instance& to)
    {
        auto noValue = [] (const char*, void*, uint32_t*, uint32_t* type) -> const void* {
            *type = 0;
            return nullptr;
        };
        auto setValue = [] (const char*, void*, const void*, uint32_t, uint32_t) {};
        LilvState* saved = lilv_state_new_from_instance (plugin, from.instance, &mapFeatureData, nullptr, nullptr, nullptr, nullptr,
                                                         noValue, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
        if (saved == nullptr)
            throw std::runtime_error ("lilv could not save the state");
        char* text = lilv_state_to_string (world, &mapFeatureData, &unmapFeatureData, saved, "urn:velmora:state", nullptr);
        lilv_state_free (saved);
        LilvState* loaded = lilv_state_new_from_string (world, &mapFeatureData, text);
        lilv_free (text);
        if (loaded == nullptr)
            throw std::runtime_error ("lilv could not read the state back");
        lilv_state_restore (loaded, to.instance, setValue, nullptr, 0, features.data());
        lilv_state_free (loaded);
        return saveJson (to);
    }

    void run (Instance& i, std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, uint32_t n)
    {
        for (std::size_t c = 0; c < i.audioIn.size(); ++c)
            lilv_instance_connect_port (i.instance, i.audioIn[c], in[std::min (c, in.size() - 1)].data());
        for (std::size_t c = 0; c < i.audioOut.size(); ++c)
            lilv_instance_connect_port (i.instance, i.audioOut[c], out[c].data());
        for (auto p : i.atomIn)
        {
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (i.atoms[p].data());
            seq->atom.size = sizeof (LV2_Atom_Sequence_Body);
            seq->atom.type = urids.map (LV2_ATOM__Sequence);
            seq->body.unit = 0;
            seq->body.pad = 0;
        }
        for (auto p : i.atomOut)
        {
            auto* atom = reinterpret_cast<LV2_Atom*> (i.atoms[p].data());
            atom->size = static_cast<uint32_t> (i.atoms[p].size() - sizeof (LV2_Atom));
            atom->type = urids.map (LV2_ATOM__Chunk);
        }
        lilv_instance_run (i.instance, n);
    }

    double rate;
    int block;

private:
    Urids urids;
    LV2_URID_Map mapFeatureData {};
    LV2_URID_Unmap unmapFeatureData {};
    int32_t blockLength = 0;
    int32_t minBlockLength = 0;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureList;
    std::vector<const LV2_Feature*> features;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LV2_URID stateKey = 0;
};

int hostMain (std::map<std::string, std::string>& args)
{
    for (const char* needed : { "--bundle", "--uri", "--input", "--output", "--block" })
        if (args.count (needed) == 0)
            throw std::runtime_error (std::string ("missing ") + needed);

    SF_INFO inInfo {};
    SNDFILE* inFile = sf_open (args["--input"].c_str(), SFM_READ, &inInfo);
    if (inFile == nullptr)
        throw std::runtime_error ("cannot read " + args["--input"]);
    const int block = std::stoi (args["--block"]);

    Host host (args["--bundle"], args["--uri"], inInfo.samplerate, block);
    auto first = host.instantiate();
    if (args.count ("--state") != 0)
        host.restoreJson (*first, args["--state"]);
    lilv_instance_activate (first->instance);

    const auto outChannels = static_cast<int> (first->audioOut.size());
    SF_INFO outInfo {};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = outChannels;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* outFile = sf_open (args["--output"].c_str(), SFM_WRITE, &outInfo);
    if (outFile == nullptr)
        throw std::runtime_error ("cannot write " + args["--output"]);

    std::vector<float> interleaved (static_cast<std::size_t> (block * std::max (inInfo.channels, outChannels)));
    std::vector<std::vector<float>> in (static_cast<std::size_t> (inInfo.channels), std::vector<float> (static_cast<std::size_t> (block)));
    std::vector<std::vector<float>> out (static_cast<std::size_t> (outChannels), std::vector<float> (static_cast<std::size_t> (block)));
    for (;;)
    {
        const auto n = sf_readf_float (inFile, interleaved.data(), block);
        if (n <= 0)
            break;
        for (sf_count_t i = 0; i < n; ++i)
            for (int c = 0; c < inInfo.channels; ++c)
                in[static_cast<std::size_t> (c)][static_cast<std::size_t> (i)] = interleaved[static_cast<std::size_t> (i * inInfo.channels + c)];
        host.run (*first, in, out, static_cast<uint32_t> (n));
        for (sf_count_t i = 0; i < n; ++i)
            for (int c = 0; c < outChannels; ++c)
                interleaved[static_cast<std::size_t> (i * outChannels + c)] = out[static_cast<std::size_t> (c)][static_cast<std::size_t> (i)];
        sf_writef_float (outFile, interleaved.data(), n);
    }
    sf_close (inFile);
    sf_close (outFile);
    lilv_instance_deactivate (first->instance);

    const auto saved = host.saveJson (*first);
    auto second = host.instantiate();
    const auto restored = host.carryState (*first, *second);
    std::cout << "state: " << saved << "\nrestored state: " << restored << std::endl;
    if (args.count ("--state-out") != 0)
        std::ofstream (args["--state-out"], std::ios::binary) << saved;
    if (saved != restored)
    {
        std::cerr << "velmora_lilv_host: the state did not survive the round trip" << std::endl;
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2)
        args[argv[i]] = argv[i + 1];
    try
    {
        return hostMain (args);
    }
    catch (const std::exception& e)
    {
        std::cerr << "velmora_lilv_host: " << e.what() << std::endl;
        return 2;
    }
}
