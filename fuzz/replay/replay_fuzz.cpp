// Feeds arbitrary bytes to the replay decoder. Every refusal must say why, and whatever decodes must
// encode to bytes that decode and encode to the same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "replay/replay_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nm::replay::DecodeResult decoded = nm::replay::decodeReplay({data, size});
  if (!decoded.ok()) {
    if (decoded.error().empty()) std::abort();
    return 0;
  }
  const std::vector<std::uint8_t> bytes = nm::replay::encodeReplay(decoded.value());
  const nm::replay::DecodeResult again = nm::replay::decodeReplay(bytes);
  if (!again.ok() || nm::replay::encodeReplay(again.value()) != bytes) std::abort();
  return 0;
}
