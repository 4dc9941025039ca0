// Decompression of zlib streams (deflate: stored, fixed and dynamic Huffman blocks), as PNG image
// data holds them. The output is bounded by the caller, so a stream that claims more is refused
// instead of filling memory; the zlib header and the Adler-32 sum are checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CZ8Inflate {
 public:
  // Inflates a whole zlib stream; false on any damage or when the result would exceed `maxOut`.
  static bool Zlib(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>* out);
  // Adler-32 of the data, as a zlib stream ends with it.
  static uint32_t Adler32(const uint8_t* data, size_t size);

 private:
  CZ8Inflate(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>* out)
      : in_(data), size_(size), maxOut_(maxOut), out_(*out) {}

  // A canonical Huffman code: symbol counts per length and symbols ordered by code.
  struct Huffman {
    uint16_t counts[16] = {};
    std::vector<uint16_t> symbols;
    bool Build(const uint8_t* lengths, int n);
  };

  bool Run();
  bool Bits(int n, uint32_t* v);
  bool Decode(const Huffman& h, int* symbol);
  bool Stored();
  bool Codes(const Huffman& lit, const Huffman& dist);
  bool Fixed();
  bool Dynamic();

  const uint8_t* in_;
  size_t size_;
  size_t pos_ = 0;
  uint32_t bitBuf_ = 0;
  int bitCount_ = 0;
  size_t maxOut_;
  std::vector<uint8_t>& out_;
};
