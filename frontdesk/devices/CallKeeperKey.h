#pragma once
// The 5-byte key that scrambles the payload of a 콜키퍼 (model 5) frame: payload byte
// k (from 1) is XORed with key byte (k - 1) mod 5. Shared by the parser and the
// caller-ID box simulator. No key byte turns a digit, STX or a length below 16
// into a blank, so a call frame never ends like a status reply.

#include <array>
#include <cstdint>

namespace callkeeper {

inline constexpr std::array<std::uint8_t, 5> kKey = {0x5A, 0xC3, 0x7E, 0x91, 0x3C};

// Scrambling and descrambling are the same operation.
template <typename Bytes>
void scramble(Bytes& payload) {
  for (std::size_t k = 0; k < std::size_t(payload.size()); ++k)
    payload[k] = static_cast<typename Bytes::value_type>(
        static_cast<std::uint8_t>(payload[k]) ^ kKey[k % kKey.size()]);
}

}  // namespace callkeeper
