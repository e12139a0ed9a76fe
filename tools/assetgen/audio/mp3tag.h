#pragma once
// The encoder's info tag (in the first frame) says how many samples the decoder must drop at the start
// (delay) and at the end (padding) to give back exactly the input. A loop is encoded with some of its own
// end before it and some of its start after it, so that the encoder sees the same neighbours at both
// edges as in the middle; widening the trim by those amounts makes the decoder return the loop alone.
#include <filesystem>
#include <string>

namespace assetgen::audio {

// Adds to the delay and padding recorded in the tag and rewrites the tag's checksum. False, with a
// reason, when the file has no such tag, its checksum does not match before the change, or the new
// values do not fit the tag's 12-bit fields.
bool widenGaplessTrim(const std::filesystem::path& mp3, int extraDelay, int extraPadding, std::string& error);

}  // namespace assetgen::audio
