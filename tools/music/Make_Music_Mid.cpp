// Writes the default reminder music: a short chime melody over soft chords, as a standard MIDI
// file (format 0). Usage: make_music_mid OUTPUT.mid
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Ticks_Per_Beat = 480;
constexpr int Tempo_Microseconds = 600000; // 100 beats a minute

struct Note
{
    int pitch; // MIDI note number, 0 for a rest
    double beats;
};

// Melody (music box) and chords (piano), eight bars in C major.
const std::vector<Note> Melody = {
    {76, 1}, {79, 1}, {84, 1}, {79, 1}, {81, 1}, {79, 1}, {76, 2},   {77, 1},   {81, 1},
    {79, 1}, {76, 1}, {74, 2}, {0, 2},  {76, 1}, {79, 1}, {84, 1.5}, {83, 0.5}, {81, 1},
    {84, 1}, {79, 2}, {77, 1}, {76, 1}, {74, 1}, {71, 1}, {72, 4},
};
const std::vector<std::vector<int>> Chords = {
    {48, 55, 64}, {53, 60, 69}, {53, 57, 65}, {55, 59, 62}, {48, 55, 64}, {53, 60, 65}, {55, 59, 65}, {48, 55, 60},
};

void Put_Length(std::string &out, uint32_t value)
{
    std::string bytes(1, char(value & 0x7F));
    while (value >>= 7)
        bytes.insert(bytes.begin(), char(0x80 | (value & 0x7F)));
    out += bytes;
}

void Put_Be(std::string &out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xFF);
}

// Events by absolute tick; at one tick note-offs come before note-ons.
using Events = std::multimap<std::pair<uint32_t, int>, std::string>;

void Add_Note(Events &events, uint32_t start, uint32_t length, int channel, int pitch, int velocity)
{
    events.insert({{start, 1}, {char(0x90 | channel), char(pitch), char(velocity)}});
    events.insert({{start + length, 0}, {char(0x80 | channel), char(pitch), char(0)}});
}

std::string Track()
{
    Events events;
    uint32_t at = 0;
    for (const Note &note : Melody) {
        uint32_t length = uint32_t(note.beats * Ticks_Per_Beat);
        if (note.pitch)
            Add_Note(events, at, length - 20, 0, note.pitch, 96);
        at += length;
    }
    for (size_t bar = 0; bar < Chords.size(); ++bar)
        for (int pitch : Chords[bar])
            Add_Note(events, uint32_t(bar * 4 * Ticks_Per_Beat), 4 * Ticks_Per_Beat - 40, 1, pitch, 56);

    std::string track;
    Put_Length(track, 0);
    track += "\xFF\x51\x03";
    Put_Be(track, Tempo_Microseconds, 3);
    track += std::string("\x00\xC0\x0A", 3); // channel 0: music box
    track += std::string("\x00\xC1\x00", 3); // channel 1: piano
    uint32_t last = 0;
    for (const auto &[when, bytes] : events) {
        Put_Length(track, when.first - last);
        track += bytes;
        last = when.first;
    }
    Put_Length(track, Ticks_Per_Beat);
    track += std::string("\xFF\x2F\x00", 3);
    return track;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.mid\n", argv[0]);
        return 2;
    }
    std::string file = "MThd";
    Put_Be(file, 6, 4);
    Put_Be(file, 0, 2); // one track
    Put_Be(file, 1, 2);
    Put_Be(file, Ticks_Per_Beat, 2);
    std::string track = Track();
    file += "MTrk";
    Put_Be(file, uint32_t(track.size()), 4);
    file += track;
    std::ofstream out(argv[1], std::ios::binary);
    out.write(file.data(), std::streamsize(file.size()));
    return out ? 0 : 1;
}
