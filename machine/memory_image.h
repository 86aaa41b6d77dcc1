// The memory image of an assembled program: its bytes for the addresses program start,
// start + 1, start + 2, ... in this order, one byte each.
//
// However large a source makes it, the image stays small: no program loads beyond the
// largest memory, and the assembler reads and patches its image only at positions below
// 65536 (it takes addresses minus the start address modulo 65536, and an instruction
// there has at most four bytes). The image therefore keeps the bytes of the first
// kKeptBytes positions and only counts the ones after them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vorlux {

class TMemoryImage {
 public:
  static constexpr size_t kKeptBytes = 65536 + 4;

  TMemoryImage() = default;
  TMemoryImage(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) Append(b);
  }

  // Number of bytes, kept or only counted.
  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  // True when position i holds a kept byte.
  bool Holds(size_t i) const { return i < FBytes.size(); }
  // The byte at a kept position.
  uint8_t operator[](size_t i) const { return FBytes[i]; }
  // Changes the byte at a kept position; a position not kept is left alone.
  void Set(size_t i, uint8_t value) {
    if (i < FBytes.size()) FBytes[i] = value;
  }

  void Append(uint8_t value) {
    if (FBytes.size() < kKeptBytes) FBytes.push_back(value);
    ++FSize;
  }
  void AppendZeros(size_t count) {
    const size_t room = kKeptBytes - FBytes.size();
    FBytes.insert(FBytes.end(), count < room ? count : room, uint8_t{0});
    FSize += count;
  }
  void clear() {
    FBytes.clear();
    FBytes.shrink_to_fit();
    FSize = 0;
  }

  bool operator==(const TMemoryImage& o) const { return FSize == o.FSize && FBytes == o.FBytes; }
  bool operator!=(const TMemoryImage& o) const { return !(*this == o); }

 private:
  std::vector<uint8_t> FBytes;
  size_t FSize = 0;
};

}  // namespace vorlux
