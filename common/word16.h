// 16-bit two's-complement helpers shared by the machine, the assembler and the views.
#pragma once
#include <cstdint>

namespace vorlux {

// Reduces any integer to a signed 16-bit word (wraps, no overflow detection).
constexpr int16_t ToWord(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }
constexpr uint8_t HighByte(int32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }
constexpr uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }
// Big-endian word from its two bytes, high byte first.
constexpr int16_t MakeWord(uint8_t hi, uint8_t lo) { return ToWord((int32_t(hi) << 8) | lo); }
constexpr uint16_t Unsigned(int16_t v) { return static_cast<uint16_t>(v); }

}  // namespace vorlux
