/*
 * Turns a replay into bytes and back, with a write function and a read function for each part that
 * must handle the same fields in the same order. Encoding appends everything to one writer and
 * ends with a checksum over all of it, header included. Decoding checks size, magic and version
 * first, then reads the fields through one reader that holds any failure until the end, and
 * compares the checksum last. A change to the order or width of a field changes the format.
 */
#include "replay/replay_codec.h"

#include <algorithm>
#include <array>
#include <limits>

#include "replay/byte_stream.h"

namespace nm::replay {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'N', 'M', 'R', 'P'};
// The two bytes after the magic are the format version.
constexpr std::size_t kHeaderBytes = kMagic.size() + 2;
constexpr std::size_t kChecksumBytes = 4;

// An input run's first byte: which controls changed since the previous run, and the run's length when
// it is short (a longer one follows as a varint). Autopilot steering changes nearly every step, a
// person's keys seldom; both stay small.
constexpr std::uint8_t kThrottleChanged = 1u << 0;
constexpr std::uint8_t kBrakeChanged = 1u << 1;
constexpr std::uint8_t kSteerChanged = 1u << 2;
constexpr std::uint8_t kHandbrakeChanged = 1u << 3;
constexpr std::uint8_t kButtonsChanged = 1u << 4;
// The upper three bits of the first byte hold a run of 1 to 7 steps; 0 there means that the length
// follows as a varint. The lower five bits are the change flags.
constexpr int kShortRunShift = 5;
constexpr std::uint32_t kMaxShortRun = 7;

constexpr std::uint8_t kNitrousButton = 1u << 0;
constexpr std::uint8_t kHornButton = 1u << 1;

std::uint8_t buttonsOf(const DriverInput& input) {
  return static_cast<std::uint8_t>((input.nitrous ? kNitrousButton : 0) | (input.horn ? kHornButton : 0));
}

// Keys come sorted and share long prefixes (a car's name), so each is kept as the length it shares with
// the key before it and the rest.
void writeEntries(ByteWriter& out, const std::vector<SettingsEntry>& entries) {
  out.varint(entries.size());
  // A view into the entry before, not a copy; it holds because the list does not change during the
  // loop.
  std::string_view previous;
  for (const SettingsEntry& entry : entries) {
    // After "car_paint", the key "car_parts" shares "car_pa", so 6 is written and then "rts". An
    // unsorted list still decodes correctly, only less compactly.
    const std::size_t shared = static_cast<std::size_t>(
        std::mismatch(previous.begin(), previous.end(), entry.key.begin(), entry.key.end()).first - previous.begin());
    out.varint(shared);
    out.text(std::string_view(entry.key).substr(shared));
    previous = entry.key;
    // This number is what readEntries switches on: 0 for an integer, 1 for a float and 2 for text.
    out.byte(static_cast<std::uint8_t>(entry.kind()));
    switch (entry.kind()) {
      case SettingsKind::Int: out.signedVarint(std::get<std::int32_t>(entry.value)); break;
      case SettingsKind::Float: out.float32(std::get<float>(entry.value)); break;
      case SettingsKind::String: out.text(std::get<std::string>(entry.value)); break;
    }
  }
}

std::vector<SettingsEntry> readEntries(ByteReader& in, std::string_view what) {
  std::vector<SettingsEntry> entries;
  const std::size_t n = in.count(kMaxEntries, what);
  for (std::size_t i = 0; i < n && !in.failed(); ++i) {
    SettingsEntry entry;
    // This points into the last entry of the list, so it must be used up before the push_back
    // below, which may move the entries.
    const std::string_view previous = entries.empty() ? std::string_view() : std::string_view(entries.back().key);
    const std::size_t shared = in.count(previous.size(), "a key's shared prefix");
    // The rest may take only what the prefix leaves of the limit, so a whole key stays within
    // kMaxTextBytes: after 24 shared bytes, 1000 more at most.
    entry.key = std::string(previous.substr(0, shared)) + in.text(kMaxTextBytes - shared, "a key's length");
    switch (in.byte()) {
      case 0: entry.value = in.int32("an integer setting"); break;
      case 1: entry.value = in.float32(); break;
      case 2: entry.value = in.text(kMaxTextBytes, "a text setting's length"); break;
      default: in.fail("the setting \"" + entry.key + "\" has an unknown kind");
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Each run of equal inputs becomes one head byte, a length if it is long, and the values that
// changed. Three steps of full throttle at the start give the head 0x61 (run 3 << 5, throttle flag
// 1) and the byte 0xFF. Ten idle steps at the start give a head of 0, as nothing differs from a
// default input, and the varint 10.
void writeInputs(ByteWriter& out, const std::vector<DriverInput>& inputs) {
  out.varint(inputs.size());
  DriverInput previous;
  for (std::size_t i = 0; i < inputs.size();) {
    const DriverInput& input = inputs[i];
    std::size_t run = 1;
    while (i + run < inputs.size() && inputs[i + run] == input) ++run;
    std::uint8_t head = 0;
    if (input.throttle != previous.throttle) head |= kThrottleChanged;
    if (input.brake != previous.brake) head |= kBrakeChanged;
    if (input.steer != previous.steer) head |= kSteerChanged;
    if (input.handbrake != previous.handbrake) head |= kHandbrakeChanged;
    if (buttonsOf(input) != buttonsOf(previous)) head |= kButtonsChanged;
    if (run <= kMaxShortRun) head |= static_cast<std::uint8_t>(run << kShortRunShift);
    out.byte(head);
    if (run > kMaxShortRun) out.varint(run);
    // The values follow in the order of their flags, after the length; readInputs takes them in
    // the same order.
    if (head & kThrottleChanged) out.byte(input.throttle);
    if (head & kBrakeChanged) out.byte(input.brake);
    if (head & kSteerChanged) out.byte(static_cast<std::uint8_t>(input.steer));
    if (head & kHandbrakeChanged) out.byte(input.handbrake);
    if (head & kButtonsChanged) out.byte(buttonsOf(input));
    previous = input;
    i += run;
  }
}

// Rebuilds the steps by applying each run's changes to the current input and repeating it. A
// control whose flag is not set keeps its value from the run before, beginning from the defaults
// that writeInputs also starts with.
std::vector<DriverInput> readInputs(ByteReader& in) {
  std::vector<DriverInput> inputs;
  // The limit is applied before the reserve, so a false count cannot ask for more than kMaxSteps
  // inputs.
  const std::size_t steps = in.count(kMaxSteps, "the number of driver steps");
  inputs.reserve(steps);
  DriverInput current;
  while (inputs.size() < steps && !in.failed()) {
    const std::uint8_t head = in.byte();
    std::size_t run = head >> kShortRunShift;
    if (run == 0) run = in.count(kMaxSteps, "an input run");
    // A run of 0 would add nothing and keep the loop going. The subtraction cannot wrap, as the
    // loop runs only while the list is shorter than steps.
    if (run == 0 || run > steps - inputs.size()) {
      in.fail("an input run of " + std::to_string(run) + " steps does not fit the " + std::to_string(steps) + " steps");
      break;
    }
    if (head & kThrottleChanged) current.throttle = in.byte();
    if (head & kBrakeChanged) current.brake = in.byte();
    if (head & kSteerChanged) {
      current.steer = static_cast<std::int8_t>(in.byte());
      // -128 fits the byte, but quantize does not produce it and toVehicleInput would turn it into
      // a steering value below -1.
      if (current.steer == std::numeric_limits<std::int8_t>::min()) in.fail("a steering value is out of range");
    }
    if (head & kHandbrakeChanged) current.handbrake = in.byte();
    if (head & kButtonsChanged) {
      const std::uint8_t buttons = in.byte();
      // Any bit besides the two known buttons is refused, not dropped.
      if (buttons & ~(kNitrousButton | kHornButton)) in.fail("an input step presses an unknown button");
      current.nitrous = buttons & kNitrousButton;
      current.horn = buttons & kHornButton;
    }
    inputs.insert(inputs.end(), run, current);
  }
  return inputs;
}

// Rounds up, since step 0 has a checkpoint too: 0 steps need 0, 1 to 50 steps need 1, and 51 steps
// need 2.
std::size_t checkpointsFor(std::size_t steps) { return (steps + kCheckpointSteps - 1) / kCheckpointSteps; }

void writeDrive(ByteWriter& out, const Drive& drive) {
  writeInputs(out, drive.inputs);
  // The hashes go out without a count of their own, because readDrive takes as many as there are
  // inputs. The drive must therefore hold exactly one per input, or the fields after them are read
  // from the wrong place.
  out.raw(drive.stateHashes);
  out.varint(drive.checkpoints.size());
  for (const Checkpoint& c : drive.checkpoints) {
    out.float32(c.km);
    out.float32(c.points);
    out.float32(c.speed);
    out.signedVarint(c.nearMisses);
    out.float32(c.position.x);
    out.float32(c.position.y);
    out.float32(c.position.z);
  }
}

Drive readDrive(ByteReader& in) {
  Drive drive;
  drive.inputs = readInputs(in);
  const auto hashes = in.raw(drive.inputs.size());
  drive.stateHashes.assign(hashes.begin(), hashes.end());
  const std::size_t checkpoints = in.count(kMaxSteps, "the number of checkpoints");
  // The count is stored, yet it must also agree with the steps, so that playback can look up a
  // checkpoint at every step that calls for one.
  if (checkpoints != checkpointsFor(drive.inputs.size())) {
    in.fail(std::to_string(checkpoints) + " checkpoints do not match " + std::to_string(drive.inputs.size()) +
            " driver steps");
  }
  for (std::size_t i = 0; i < checkpoints && !in.failed(); ++i) {
    Checkpoint c;
    c.km = in.float32();
    c.points = in.float32();
    c.speed = in.float32();
    c.nearMisses = in.int32("a near-miss count");
    c.position.x = in.float32();
    c.position.y = in.float32();
    c.position.z = in.float32();
    drive.checkpoints.push_back(c);
  }
  return drive;
}

void writeResult(ByteWriter& out, const Result& result) {
  out.text(result.caption);
  out.varint(result.totals.size());
  for (const auto& [label, text] : result.totals) {
    out.text(label);
    out.text(text);
  }
  out.text(result.expCaption);
  out.text(result.expLevel);
  out.float32(result.km);
  out.float32(result.points);
  out.signedVarint(result.nearMisses);
  out.signedVarint(result.money);
  out.signedVarint(result.tokens);
}

// Reads in the order writeResult uses. Only the loop needs to look at failed(), to stop early;
// decodeReplay throws the partly filled result away.
Result readResult(ByteReader& in) {
  Result result;
  result.caption = in.text(kMaxTextBytes, "the caption's length");
  const std::size_t totals = in.count(kMaxTotals, "the number of totals");
  for (std::size_t i = 0; i < totals && !in.failed(); ++i) {
    std::string label = in.text(kMaxTextBytes, "a total's label length");
    std::string text = in.text(kMaxTextBytes, "a total's text length");
    result.totals.emplace_back(std::move(label), std::move(text));
  }
  result.expCaption = in.text(kMaxTextBytes, "the experience caption's length");
  result.expLevel = in.text(kMaxTextBytes, "the level's length");
  result.km = in.float32();
  result.points = in.float32();
  result.nearMisses = in.int32("the near-miss count");
  result.money = in.int32("the coins");
  result.tokens = in.int32("the tokens");
  return result;
}

}  // namespace

const std::string& DecodeResult::error() const {
  // The function returns a reference, so the empty text for a successful result must outlive the
  // call.
  static const std::string kNone;
  const Error* error = std::get_if<Error>(&value_);
  return error ? error->message : kNone;
}

std::vector<std::uint8_t> encodeReplay(const Replay& replay) {
  ByteWriter out;
  out.raw(kMagic);
  // Low byte first: version 2 is written as 02 00.
  out.byte(static_cast<std::uint8_t>(kFormatVersion));
  out.byte(static_cast<std::uint8_t>(kFormatVersion >> 8));
  out.text(replay.buildId);
  out.text(replay.contentHash);
  out.varint(replay.seed);
  out.signedVarint(replay.scene);
  out.byte(static_cast<std::uint8_t>(replay.start));
  writeEntries(out, replay.modeSetup);
  out.signedVarint(replay.carIndex);
  writeEntries(out, replay.car);
  writeEntries(out, replay.player);
  writeDrive(out, replay.drive);
  writeResult(out, replay.result);
  // Taken before the checksum's own bytes are appended, so it covers everything from the magic to
  // the result.
  const std::uint32_t checksum = fnv1a32(out.bytes());
  for (int shift = 0; shift < 32; shift += 8) out.byte(static_cast<std::uint8_t>(checksum >> shift));
  return out.take();
}

DecodeResult decodeReplay(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxReplayBytes) {
    return DecodeResult::failure("a replay file is at most " + std::to_string(kMaxReplayBytes) + " bytes; this one has " +
                                 std::to_string(bytes.size()));
  }
  // The size is tested first, so std::equal does not read past a short or empty input.
  if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    return DecodeResult::failure("not a replay file");
  }
  if (bytes.size() < kHeaderBytes + kChecksumBytes) return DecodeResult::failure("malformed replay: truncated");
  // Bytes 4 and 5 exist because of the length check above. The version is settled before any field
  // is read, as another version may lay its fields out differently.
  const unsigned version = bytes[4] | (unsigned{bytes[5]} << 8);
  if (version != kFormatVersion) {
    return DecodeResult::failure("replay format version " + std::to_string(version) + "; this build reads version " +
                                 std::to_string(kFormatVersion));
  }
  // The body keeps the header, which the checksum covers, while the reader starts after it.
  const auto body = bytes.first(bytes.size() - kChecksumBytes);
  ByteReader in(body.subspan(kHeaderBytes));
  Replay replay;
  replay.buildId = in.text(kMaxTextBytes, "the build id's length");
  replay.contentHash = in.text(kMaxTextBytes, "the content hash's length");
  const std::uint64_t seed = in.varint();
  // A varint can carry more than 32 bits, so the range is checked before the cast would cut the
  // value down.
  if (seed > std::numeric_limits<std::uint32_t>::max()) in.fail("the seed does not fit 32 bits");
  replay.seed = static_cast<std::uint32_t>(seed);
  replay.scene = in.int32("the scene");
  const std::uint8_t start = in.byte();
  // The cast below still runs after a failure, but the replay is not returned in that case.
  if (start > static_cast<std::uint8_t>(Start::RoomJoiner)) in.fail("the race's start is not one this build knows");
  replay.start = static_cast<Start>(start);
  replay.modeSetup = readEntries(in, "the number of race set-up keys");
  replay.carIndex = in.int32("the car index");
  replay.car = readEntries(in, "the number of car keys");
  replay.player = readEntries(in, "the number of player keys");
  replay.drive = readDrive(in);
  replay.result = readResult(in);
  // Leftover bytes mean that the fields and the file disagree, even if each field could be read.
  if (!in.failed() && !in.atEnd()) in.fail("unexpected bytes after the result");
  if (in.failed()) return DecodeResult::failure("malformed replay: " + in.error());
  std::uint32_t stored = 0;
  for (std::size_t i = 0; i < kChecksumBytes; ++i) stored |= std::uint32_t{bytes[body.size() + i]} << (8 * i);
  // This comes after parsing, so damage that also breaks a field is reported as that field's
  // error, and only damage that still parses ends here.
  if (stored != fnv1a32(body)) return DecodeResult::failure("malformed replay: damaged (the checksum does not match)");
  return replay;
}

}  // namespace nm::replay
