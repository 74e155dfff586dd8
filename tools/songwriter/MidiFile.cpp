/*
 * Turns a score into MIDI bytes held in memory. Each track is first gathered as a list of events
 * at absolute ticks, in whatever order is convenient; Chunk then sorts the list, rewrites the
 * ticks as deltas and wraps the bytes in a length-prefixed MTrk. MidiBytes appends the header, the
 * conductor chunk and the track chunks in that order, and passes one end tick to all of them.
 */
#include "MidiFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace songwriter {

namespace {

struct Event {
  long tick = 0;
  int order = 0;  // at one tick: controllers, then note-offs, then note-ons
  std::vector<std::uint8_t> bytes;
};

// Seven bits go in each byte, low group first into the buffer and then written out backwards, with
// the high bit set on every byte but the last: 200 becomes 81 48 in hex. Five bytes suffice for 32
// bits.
void PutVarLen(std::string& out, std::uint32_t value) {
  std::uint8_t buffer[5];
  int count = 0;
  buffer[count++] = value & 0x7F;
  while ((value >>= 7) != 0) buffer[count++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
  while (count > 0) out.push_back(static_cast<char>(buffer[--count]));
}

void PutBig(std::string& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Chunk(std::vector<Event> events, long endTick) {
  // Stable, so events of equal tick and order keep the sequence they were pushed in.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::string body;
  long at = 0;
  for (const Event& event : events) {
    PutVarLen(body, static_cast<std::uint32_t>(event.tick - at));
    at = event.tick;
    body.append(event.bytes.begin(), event.bytes.end());
  }
  // A note that ends after endTick leaves `at` beyond it; without the clamp the negative
  // difference would become a huge unsigned delta.
  PutVarLen(body, static_cast<std::uint32_t>(std::max(0L, endTick - at)));
  // The explicit length keeps the final zero byte, at which a plain C string would end.
  body += std::string("\xFF\x2F\x00", 3);
  std::string chunk = "MTrk";
  PutBig(chunk, static_cast<std::uint32_t>(body.size()), 4);
  return chunk + body;
}

Event Meta(long tick, std::uint8_t type, const std::string& data) {
  Event event{tick, 0, {0xFF, type}};
  std::string length;
  PutVarLen(length, static_cast<std::uint32_t>(data.size()));
  event.bytes.insert(event.bytes.end(), length.begin(), length.end());
  event.bytes.insert(event.bytes.end(), data.begin(), data.end());
  return event;
}

}  // namespace

std::string MidiBytes(const Score& score) {
  const long endTick = score.end + std::lround(score.tailSeconds * score.bpm / 60.0 * kTicksPerBeat);
  std::string file = "MThd";
  PutBig(file, 6, 4);
  PutBig(file, 1, 2);
  PutBig(file, static_cast<std::uint32_t>(score.tracks.size() + 1), 2);
  PutBig(file, kTicksPerBeat, 2);

  std::vector<Event> conductor;
  conductor.push_back(Meta(0, 0x03, score.title));
  // At 120 bpm this is 500,000, stored big-endian as 07 A1 20; three bytes hold at most
  // 16,777,215, so the tempo must stay above about 3.6 bpm.
  const auto microsPerBeat = static_cast<std::uint32_t>(std::lround(60'000'000.0 / score.bpm));
  conductor.push_back(Meta(0, 0x51, std::string{static_cast<char>(microsPerBeat >> 16),
                                                 static_cast<char>((microsPerBeat >> 8) & 0xFF),
                                                 static_cast<char>(microsPerBeat & 0xFF)}));
  conductor.push_back(Meta(0, 0x58, std::string{static_cast<char>(score.beatsPerBar), 2, 24, 8}));
  file += Chunk(conductor, endTick);

  for (std::size_t t = 0; t < score.tracks.size(); ++t) {
    const Track& track = score.tracks[t];
    const auto channel = static_cast<std::uint8_t>(track.channel);
    std::vector<Event> events;
    events.push_back(Meta(0, 0x03, track.name));
    events.push_back(Event{0, 0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(track.program)}});
    const std::pair<int, int> controllers[] = {{7, track.volume}, {10, track.pan}, {91, track.reverb}, {93, track.chorus}};
    for (const auto& [number, value] : controllers) {
      events.push_back(Event{0, 0, {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(number),
                                    static_cast<std::uint8_t>(value)}});
    }
    // Each section sets the channel's expression (a section's level= turns it down).
    int expression = -1;
    for (const Section& section : score.sections) {
      const int value = ExpressionValue(section.levelDb);
      if (value == expression) continue;
      expression = value;
      events.push_back(Event{section.start, 0, {static_cast<std::uint8_t>(0xB0 | channel), 11,
                                                static_cast<std::uint8_t>(value)}});
    }
    for (const Note& note : score.notes) {
      if (note.track != static_cast<int>(t)) continue;
      const auto pitch = static_cast<std::uint8_t>(note.pitch);
      events.push_back(Event{note.start, 2, {static_cast<std::uint8_t>(0x90 | channel), pitch,
                                             static_cast<std::uint8_t>(note.velocity)}});
      // Order 1 puts this release ahead of a note-on at the same tick, so a key struck again the
      // moment it ends is not cut off. It relies on a length above zero, as otherwise the release
      // would sort before its own note-on.
      events.push_back(Event{note.start + note.length, 1, {static_cast<std::uint8_t>(0x80 | channel), pitch, 0}});
    }
    file += Chunk(std::move(events), endTick);
  }
  return file;
}

}  // namespace songwriter
