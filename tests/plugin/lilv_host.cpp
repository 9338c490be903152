// A small LV2 host on lilv, the library Linux hosts use: loads the plug-in's bundle with the
// features a DAW offers (urid:map, options, bounded block length), restores a state through the
// plug-in's state interface, renders a WAV file call by call, then saves the state, carries it
// through lilv's own serialisation into a second instance and saves it again.
//
// usage: velmora_lilv_host --bundle DIR --uri URI --input IN.wav --output OUT.wav --block N
//                          [--calls N | --calls random:MAX[:SEED]] [--whole-output FILE]
//                          [--state JSON] [--state-out FILE]
// --block is the maximum block length the host announces. By default it calls with that many
// frames (the last call takes what is left); --calls N calls with N frames and announces N as the
// nominal block length, as a DAW that prepares for a large bound and runs smaller cycles does;
// random:MAX calls with pseudo-random lengths from 1 to MAX (which may exceed the bound), as a
// host that splits its cycles does. --whole-output renders the input again, through a fresh
// instance of the same process (so the same partition plan), in calls of --block frames.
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
#include <random>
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
    Host (const std::string& bundle, const std::string& uri, double rateIn, int blockIn, int nominalIn)
        : rate (rateIn), block (blockIn), nominalBlockLength (nominalIn)
    {
        mapFeatureData = { this, [] (LV2_URID_Map_Handle h, const char* u) { return static_cast<Host*> (h)->urids.map (u); } };
        unmapFeatureData = { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<Host*> (h)->urids.unmap (id); } };
        blockLength = block;
        options = {
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &blockLength },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &minBlockLength },
        };
        if (nominalBlockLength > 0)
            options.push_back ({ LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t),
                                 urids.map (LV2_ATOM__Int), &nominalBlockLength });
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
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

    // Runs n frames from frame `at` of whole-signal channels.
    void run (Instance& i, std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, std::size_t at, uint32_t n)
    {
        for (std::size_t c = 0; c < i.audioIn.size(); ++c)
            lilv_instance_connect_port (i.instance, i.audioIn[c], in[std::min (c, in.size() - 1)].data() + at);
        for (std::size_t c = 0; c < i.audioOut.size(); ++c)
            lilv_instance_connect_port (i.instance, i.audioOut[c], out[c].data() + at);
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
    int32_t nominalBlockLength = 0;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureList;
    std::vector<const LV2_Feature*> features;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LV2_URID stateKey = 0;
};

// The frame counts of the calls that render `total` frames: `fixed` each, or pseudo-random ones
// from 1 to `longest`; the last call takes what is left.
std::vector<uint32_t> callLengths (std::size_t total, uint32_t fixed, uint32_t longest, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_int_distribution<uint32_t> d (1, std::max (longest, 1u));
    std::vector<uint32_t> calls;
    for (std::size_t done = 0; done < total;)
    {
        const auto n = static_cast<uint32_t> (std::min<std::size_t> (total - done, fixed > 0 ? fixed : d (rng)));
        calls.push_back (n);
        done += n;
    }
    return calls;
}

std::vector<std::vector<float>> render (Host& host, Host::Instance& instance, std::vector<std::vector<float>>& in,
                                        const std::vector<uint32_t>& calls)
{
    std::vector<std::vector<float>> out (instance.audioOut.size(), std::vector<float> (in[0].size()));
    lilv_instance_activate (instance.instance);
    std::size_t at = 0;
    for (const auto n : calls)
    {
        host.run (instance, in, out, at, n);
        at += n;
    }
    lilv_instance_deactivate (instance.instance);
    return out;
}

void writeWav (const std::string& path, int rate, const std::vector<std::vector<float>>& channels)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = static_cast<int> (channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open (path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        throw std::runtime_error ("cannot write " + path);
    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    std::vector<float> interleaved (frames * channels.size());
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels.size(); ++c)
            interleaved[i * channels.size() + c] = channels[c][i];
    sf_writef_float (file, interleaved.data(), static_cast<sf_count_t> (frames));
    sf_close (file);
}

int hostMain (std::map<std::string, std::string>& args)
{
    for (const char* needed : { "--bundle", "--uri", "--input", "--output", "--block" })
        if (args.count (needed) == 0)
            throw std::runtime_error (std::string ("missing ") + needed);

    SF_INFO inInfo {};
    SNDFILE* inFile = sf_open (args["--input"].c_str(), SFM_READ, &inInfo);
    if (inFile == nullptr)
        throw std::runtime_error ("cannot read " + args["--input"]);
    std::vector<float> interleaved (static_cast<std::size_t> (inInfo.frames * inInfo.channels));
    const auto frames = static_cast<std::size_t> (std::max<sf_count_t> (0, sf_readf_float (inFile, interleaved.data(), inInfo.frames)));
    sf_close (inFile);
    std::vector<std::vector<float>> in (static_cast<std::size_t> (inInfo.channels), std::vector<float> (frames));
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < in.size(); ++c)
            in[c][i] = interleaved[i * in.size() + c];

    const int block = std::stoi (args["--block"]);
    uint32_t fixed = static_cast<uint32_t> (block), longest = 0;
    unsigned seed = 1;
    int nominal = 0;
    if (args.count ("--calls") != 0)
    {
        const auto& spec = args["--calls"];
        if (spec.rfind ("random:", 0) == 0)
        {
            fixed = 0;
            const auto colon = spec.find (':', 7);
            longest = static_cast<uint32_t> (std::stoul (spec.substr (7, colon - 7)));
            if (colon != std::string::npos)
                seed = static_cast<unsigned> (std::stoul (spec.substr (colon + 1)));
        }
        else
        {
            fixed = static_cast<uint32_t> (std::stoul (spec));
            nominal = static_cast<int> (fixed);
        }
    }

    Host host (args["--bundle"], args["--uri"], inInfo.samplerate, block, nominal);
    auto first = host.instantiate();
    if (args.count ("--state") != 0)
        host.restoreJson (*first, args["--state"]);
    writeWav (args["--output"], inInfo.samplerate, render (host, *first, in, callLengths (frames, fixed, longest, seed)));

    if (args.count ("--whole-output") != 0)
    {
        auto whole = host.instantiate();
        if (args.count ("--state") != 0)
            host.restoreJson (*whole, args["--state"]);
        writeWav (args["--whole-output"], inInfo.samplerate,
                  render (host, *whole, in, callLengths (frames, static_cast<uint32_t> (block), 0, seed)));
    }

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
