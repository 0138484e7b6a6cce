#pragma once

#include <string>
#include <string_view>

// Music playback (MP3, MIDI through a General MIDI sound font, WAV). Each piece plays once; a new
// piece replaces the one playing. Without a sound device the music plays silently in real time,
// so playing and stopped are reported as with a device. Nothing here blocks or shows anything.
namespace Sound {

/** Plays an MP3 file once. False when it cannot be played (nothing plays then; error says why). */
bool Play_Mp3(std::string_view path, std::string *error = nullptr);

/** Plays a MIDI or WAV file once (other formats the mixer recognises play too); as Play_Mp3. */
bool Play_Midi_Or_Wav(std::string_view path, std::string *error = nullptr);

/** Stops the music that either of the play operations started. */
void Stop();

/** Whether music is playing; false once a piece has ended by itself. */
bool Is_Playing();

} // namespace Sound
