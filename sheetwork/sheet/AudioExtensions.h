#pragma once
// The sixteen extensions of the audio files the program cuts, in the order the file
// filters and the folder scan use.
#include <array>
#include <string_view>

inline constexpr std::array<std::u16string_view, 16> AudioExtensions = {
    u".mp3", u".mp2", u".mp1", u".wav", u".wave", u".fla", u".flac", u".ape",
    u".mac", u".ogg", u".oga", u".wma", u".asf",  u".wv",  u".tta",  u".mpc"};

// True when the name ends, in any case, with one of the extensions.
bool IsSupportedAudioFile(std::u16string_view name);
