/*
 * Writes and reads the leaderboard's messages: a kind byte, then fields in a fixed order without
 * names or tags. encode() reaches the matching write() through the variant; each decoder switches
 * on the kind and reads the fields in the order write() put them. Errors gather in the reader and
 * are judged once, in finish(), so a change to a write() needs the same change in its decoder.
 */
#include "leaderboard/leaderboard_protocol.h"

#include "replay/byte_stream.h"

namespace nm::leaderboard {
namespace {

using replay::ByteReader;
using replay::ByteWriter;

// These numbers travel on the wire, so renumbering breaks peers built with the old ones. Requests
// and answers share no value, so each decoder refuses the other direction's messages.
enum class Kind : std::uint8_t { Upload = 1, Query = 2, Queued = 11, Busy = 12, Verdict = 13, Table = 14 };

constexpr std::size_t kMaxVersionBytes = 64;
// 64 boards of kMaxTop rows each, the ceiling the table decoder puts on the row count.
constexpr std::size_t kMaxRows = 4 * 16 * kMaxTop;  // every mode on every scene

void write(ByteWriter& out, const UploadMsg& m) {
  out.byte(static_cast<std::uint8_t>(Kind::Upload));
  out.text(m.gameVersion);
  out.text(m.player);
  // The length goes first because the decoder must know how many raw bytes to take.
  out.varint(m.replay.size());
  out.raw(m.replay);
}
void write(ByteWriter& out, const QueryMsg& m) {
  out.byte(static_cast<std::uint8_t>(Kind::Query));
  out.signedVarint(m.query.mode);
  out.signedVarint(m.query.scene);
  out.varint(m.query.top);
}
void write(ByteWriter& out, const QueuedMsg& m) {
  out.byte(static_cast<std::uint8_t>(Kind::Queued));
  out.varint(m.ticket);
  out.varint(m.ahead);
}
void write(ByteWriter& out, const BusyMsg& m) {
  out.byte(static_cast<std::uint8_t>(Kind::Busy));
  out.text(m.reason);
}
void write(ByteWriter& out, const VerdictMsg& m) {
  out.byte(static_cast<std::uint8_t>(Kind::Verdict));
  out.varint(m.ticket);
  // Bit 0 is recorded and bit 1 is best: a new best sends 3, a recorded race that is no best 1, a
  // refusal 0.
  out.byte(static_cast<std::uint8_t>((m.recorded ? 1 : 0) | (m.best ? 2 : 0)));
  out.text(m.reason);
}
void write(ByteWriter& out, const TableMsg& m) {
  out.byte(static_cast<std::uint8_t>(Kind::Table));
  out.varint(m.rows.size());
  for (const Score& s : m.rows) {
    out.text(s.player);
    out.signedVarint(s.mode);
    out.signedVarint(s.scene);
    out.float32(s.points);
    out.float32(s.km);
    out.signedVarint(s.nearMisses);
    out.signedVarint(s.car);
    out.varint(s.seed);
    out.signedVarint(s.recordedAt);
  }
}

template <typename Message>
std::vector<std::uint8_t> encodeVariant(const Message& message) {
  ByteWriter out;
  // Overload resolution picks the writer, so a message type added to a variant without its write()
  // does not compile.
  std::visit([&](const auto& m) { write(out, m); }, message);
  return out.take();
}

// The reader's error, or trailing bytes, as the message's error.
template <typename T>
std::optional<T> finish(ByteReader& in, T message, std::string& error) {
  // Trailing bytes are reported only if nothing failed earlier, which keeps the first error.
  if (!in.failed() && !in.atEnd()) in.fail("bytes after the message");
  if (in.failed()) {
    error = in.error();
    return std::nullopt;
  }
  return message;
}

}  // namespace

std::vector<std::uint8_t> encode(const ClientMsg& message) { return encodeVariant(message); }
std::vector<std::uint8_t> encode(const ServiceMsg& message) { return encodeVariant(message); }

std::optional<ClientMsg> decodeClientMsg(std::span<const std::uint8_t> bytes, std::string& error) {
  ByteReader in(bytes);
  switch (static_cast<Kind>(in.byte())) {
    case Kind::Upload: {
      UploadMsg m;
      m.gameVersion = in.text(kMaxVersionBytes, "game version");
      m.player = in.text(kMaxPlayerNameBytes, "player name");
      // The claimed size is held to kMaxUploadBytes before any replay bytes are taken.
      const std::size_t size = in.count(kMaxUploadBytes, "replay size");
      const auto replay = in.raw(size);
      // The message gets its own copy, since the host destroys the packet once the service has
      // handled it.
      m.replay.assign(replay.begin(), replay.end());
      return finish<ClientMsg>(in, std::move(m), error);
    }
    case Kind::Query: {
      QueryMsg m;
      m.query.mode = in.int32("mode");
      m.query.scene = in.int32("scene");
      m.query.top = in.count(kMaxTop, "rows");
      return finish<ClientMsg>(in, m, error);
    }
    default: break;
  }
  // Reached when the kind is no request: a packet too short for a kind byte gives the reader's
  // error, a verdict's 13 the fixed text.
  error = in.failed() ? in.error() : "not a leaderboard request";
  return std::nullopt;
}

std::optional<ServiceMsg> decodeServiceMsg(std::span<const std::uint8_t> bytes, std::string& error) {
  ByteReader in(bytes);
  switch (static_cast<Kind>(in.byte())) {
    case Kind::Queued: {
      QueuedMsg m;
      m.ticket = in.varint();
      m.ahead = in.varint();
      return finish<ServiceMsg>(in, m, error);
    }
    // The reason is read while the arguments are built, so finish() already sees the reader behind
    // it.
    case Kind::Busy: return finish<ServiceMsg>(in, BusyMsg{.reason = in.text(kMaxReasonBytes, "reason")}, error);
    case Kind::Verdict: {
      VerdictMsg m;
      m.ticket = in.varint();
      const std::uint8_t flags = in.byte();
      m.recorded = (flags & 1) != 0;
      m.best = (flags & 2) != 0;
      m.reason = in.text(kMaxReasonBytes, "reason");
      return finish<ServiceMsg>(in, std::move(m), error);
    }
    case Kind::Table: {
      TableMsg m;
      const std::size_t rows = in.count(kMaxRows, "rows");
      // Stopping at the first failure keeps a short packet that claims many rows from filling the
      // table with empty ones.
      for (std::size_t i = 0; i < rows && !in.failed(); ++i) {
        Score s;
        s.player = in.text(kMaxPlayerNameBytes, "player name");
        s.mode = in.int32("mode");
        s.scene = in.int32("scene");
        s.points = in.float32();
        s.km = in.float32();
        s.nearMisses = in.int32("near misses");
        s.car = in.int32("car");
        s.seed = static_cast<std::uint32_t>(in.varint());
        s.recordedAt = in.signedVarint();
        m.rows.push_back(std::move(s));
      }
      return finish<ServiceMsg>(in, std::move(m), error);
    }
    default: break;
  }
  error = in.failed() ? in.error() : "not a leaderboard answer";
  return std::nullopt;
}

}  // namespace nm::leaderboard
