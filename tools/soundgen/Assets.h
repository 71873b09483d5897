#pragma once
// Every sound and music asset the game loads, by asset path, and how to make it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/soundgen/Audio.h"

namespace soundgen {

// Music tracks are stereo loops, effects are mono.
enum class AssetKind { Music, Effect };

// One asset: the path the game asks for (file path without ".wav"), what it is, and its recipe.
struct Asset {
    std::string_view _path;
    AssetKind _kind;
    bool _loops;  // played as a looping source, so its end must run into its start
    Audio (*_render)();
};

// Peak level of every finished asset, in dBFS.
inline constexpr float kPeakDbfs = -1.0f;

// All assets, music first, in a fixed order.
const std::vector<Asset>& AllAssets();
// The asset at path, or nullptr.
const Asset* FindAsset(std::string_view path);
// Renders an asset and peak-normalises it.
Audio RenderAsset(const Asset& asset);
// The asset's WAV file bytes.
std::vector<uint8_t> RenderWav(const Asset& asset);
// Where an asset's file goes under outDir.
std::filesystem::path AssetFile(const std::filesystem::path& outDir, const Asset& asset);
// Renders assets on up to jobs threads and writes each to outDir/<path>.wav. Returns false and sets error
// on the first failure.
bool WriteAssets(const std::filesystem::path& outDir, const std::vector<const Asset*>& assets, int jobs,
                 std::string& error);

}  // namespace soundgen
