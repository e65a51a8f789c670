#pragma once
// Text work of the sound layer kept out of the objects that reach the program's globals (sound manager, error
// reporter): an object of a static library that defines string code may be linked in by any program that
// needs that code, and must then not drag in globals the program does not define.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The host file a device path of a sound file names ("sfx\click.wav" beside the executable).
std::string SoundFilePath(std::string_view devicePath);

// What the library's initialisation needs to write the mix into file.
std::string WaveWriterParameters(const std::filesystem::path& file);

// The bytes of a sound file, ready for the library's loader from memory. In a RIFF WAVE file whose "data"
// chunk claims more bytes than the file holds (a file cut short), the chunk's size is cut to the whole sample
// frames present: the library would otherwise mix past the end of what it read. Other files are given as
// they are. false when the file cannot be read.
bool ReadSoundFile(const std::filesystem::path& file, std::vector<char>* bytes);
