// libFuzzer target for the relay's frame reader and message decoders: whatever bytes a client
// or a relay sends, in whatever pieces they arrive, the reader cuts frames within the limit or
// reports a bad length, the decoders accept or refuse each body without crashing, and every
// accepted message encodes back to a body that decodes to the same message.
// Build: clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -DMSGPACK_NO_BOOST -I.
// fuzz/fuzz_relay_frame.cpp protocol/relay_codec.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/relay_protocol.hpp"

namespace {

constexpr uint32_t kLimit = 4096;

template <class Decoded>
void checkRoundTrip(const Decoded& d) {
  if (!d.message) {
    if (d.error.empty()) std::abort();  // a refusal always says why
    return;
  }
  const std::string again = ek::proto::encodeBody(*d.message);
  if (again.size() > 16 * kLimit) std::abort();
  using Message = std::decay_t<decltype(*d.message)>;
  const auto back = [&] {
    if constexpr (std::is_same_v<Message, ek::proto::ClientMessage>)
      return ek::proto::decodeClientMessage(again);
    else
      return ek::proto::decodeRelayMessage(again);
  }();
  if (!back.message || ek::proto::encodeBody(*back.message) != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the stream is cut into reads; the rest is the stream.
  const size_t piece = 1 + data[0] % 64;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  ek::proto::FrameReader reader(kLimit);
  size_t fed = 0, bodies = 0;
  for (size_t at = 0; at < stream.size(); at += piece) {
    const auto chunk = stream.substr(at, piece);
    reader.feed(chunk);
    fed += chunk.size();
    while (auto body = reader.next()) {
      if (body->empty() || body->size() > kLimit) std::abort();
      bodies += body->size() + ek::proto::kLengthPrefixBytes;
      checkRoundTrip(ek::proto::decodeClientMessage(*body));
      checkRoundTrip(ek::proto::decodeRelayMessage(*body));
    }
    if (!reader.error().empty()) break;
  }
  // Nothing is lost or made up: what was cut plus what waits is what was fed.
  if (reader.error().empty() && bodies + reader.pending() != fed) std::abort();
  // The body alone, as a decoder sees it when the frame is whole.
  checkRoundTrip(ek::proto::decodeClientMessage(stream));
  checkRoundTrip(ek::proto::decodeRelayMessage(stream));
  return 0;
}
