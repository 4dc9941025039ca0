/*
 * Decodes zlib-wrapped deflate data into a caller's vector under a hard output limit. Zlib checks
 * the two-byte header, runs a CZ8Inflate over the bytes between that header and the four-byte
 * Adler-32 trailer, then compares the sum of the output with the trailer. Run reads block headers
 * and dispatches to Stored, Fixed or Dynamic; the last two build canonical Huffman tables and hand
 * them to Codes, which emits literals and back-references. Bits is the only reader of input and
 * loads a byte only when it needs more bits, which Stored and Run's final position check rely on.
 */
#include "CZ8Inflate.h"

namespace {

// Deflate's length and distance tables: base value and extra-bit count per symbol, indexed by
// symbol minus 257 for lengths and by the distance symbol itself.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Order in which a dynamic block lists the lengths of the code-length code.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

}  // namespace

uint32_t CZ8Inflate::Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    // Reducing after every byte keeps a and b below 65521, so neither sum can overflow 32 bits.
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

bool CZ8Inflate::Zlib(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>* out) {
  out->clear();
  if (!data || size < 6) return false;
  const unsigned cmf = data[0], flg = data[1];
  // Deflate with a window of at most 32 KiB, a valid check value, no preset dictionary.
  if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20)) return false;
  // size - 6 drops the two header bytes and the four trailer bytes; size < 6 was refused above, so
  // this cannot wrap.
  CZ8Inflate z(data + 2, size - 6, maxOut, out);
  if (!z.Run()) return false;
  const uint8_t* s = data + size - 4;
  const uint32_t expected = (uint32_t{s[0]} << 24) | (uint32_t{s[1]} << 16) | (uint32_t{s[2]} << 8) | s[3];
  return Adler32(out->data(), out->size()) == expected;
}

bool CZ8Inflate::Huffman::Build(const uint8_t* lengths, int n) {
  for (auto& c : counts) c = 0;
  for (int i = 0; i < n; ++i) ++counts[lengths[i]];
  counts[0] = 0;
  // Over-subscribed codes are damage; incomplete ones are legal (a single distance code).
  int left = 1;
  for (int len = 1; len < 16; ++len) {
    left = left * 2 - counts[len];
    if (left < 0) return false;
  }
  uint16_t offsets[16] = {};
  // offsets[len] is where the first symbol of that length goes, so symbols ends up sorted by
  // length and, within a length, by symbol value, the canonical order Decode depends on.
  for (int len = 1; len < 15; ++len) offsets[len + 1] = static_cast<uint16_t>(offsets[len] + counts[len]);
  symbols.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i)
    if (lengths[i]) symbols[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
  return true;
}

bool CZ8Inflate::Bits(int n, uint32_t* v) {
  while (bitCount_ < n) {
    if (pos_ >= size_) return false;
    bitBuf_ |= uint32_t{in_[pos_++]} << bitCount_;
    bitCount_ += 8;
  }
  *v = bitBuf_ & ((1u << n) - 1);
  bitBuf_ >>= n;
  bitCount_ -= n;
  return true;
}

bool CZ8Inflate::Decode(const Huffman& h, int* symbol) {
  int code = 0, first = 0, index = 0;
  // Codes are read one bit at a time from their top bit. With lengths A = 1, B = 2, C = 2 (codes
  // 0, 10, 11), reading 1 then 0: at length 1 code 1 is not below first + count = 1, so index = 1,
  // first = 2, code = 2; at length 2, 2 - 2 < 2 gives symbols[1 + 0] = B.
  for (int len = 1; len < 16; ++len) {
    uint32_t bit = 0;
    if (!Bits(1, &bit)) return false;
    code |= static_cast<int>(bit);
    const int count = h.counts[len];
    if (code - count < first) {
      *symbol = h.symbols[static_cast<size_t>(index + (code - first))];
      return true;
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  // Fifteen bits without a match means they fall in an unused part of an incomplete code.
  return false;
}

bool CZ8Inflate::Run() {
  uint32_t last = 0, type = 0;
  do {
    // Each block header is a last-block flag followed by a two-bit type; type 3 is refused below.
    if (!Bits(1, &last) || !Bits(2, &type)) return false;
    bool ok = false;
    switch (type) {
      case 0:
        ok = Stored();
        break;
      case 1:
        ok = Fixed();
        break;
      case 2:
        ok = Dynamic();
        break;
      default:
        return false;
    }
    if (!ok) return false;
  } while (!last);
  // The Adler-32 sum follows right after the last block.
  return pos_ == size_;
}

bool CZ8Inflate::Stored() {
  // A stored block starts at the next byte boundary; because Bits never loads past the byte it is
  // reading, clearing the buffer drops only that byte's leftover bits.
  bitBuf_ = 0;
  bitCount_ = 0;
  if (size_ - pos_ < 4) return false;
  const unsigned len = in_[pos_] | (in_[pos_ + 1] << 8);
  const unsigned nlen = in_[pos_ + 2] | (in_[pos_ + 3] << 8);
  pos_ += 4;
  // NLEN must be the ones' complement of LEN, so LEN 5 needs NLEN 0xFFFA.
  if (len != (~nlen & 0xFFFF) || size_ - pos_ < len || out_.size() + len > maxOut_) return false;
  out_.insert(out_.end(), in_ + pos_, in_ + pos_ + len);
  pos_ += len;
  return true;
}

bool CZ8Inflate::Codes(const Huffman& lit, const Huffman& dist) {
  for (;;) {
    int sym = 0;
    if (!Decode(lit, &sym)) return false;
    if (sym < 256) {
      if (out_.size() >= maxOut_) return false;
      out_.push_back(static_cast<uint8_t>(sym));
      continue;
    }
    if (sym == 256) return true;
    sym -= 257;
    // Only 29 length symbols exist (257 to 285); the fixed code's 286 and 287 are refused here.
    if (sym >= 29) return false;
    uint32_t extra = 0;
    if (!Bits(kLengthExtra[sym], &extra)) return false;
    // Symbol 265 is index 8: base 11 plus one extra bit gives length 11 or 12.
    const size_t len = kLengthBase[sym] + extra;
    int dsym = 0;
    if (!Decode(dist, &dsym) || dsym >= 30 || !Bits(kDistExtra[dsym], &extra)) return false;
    const size_t d = kDistBase[dsym] + extra;
    if (d > out_.size() || out_.size() + len > maxOut_) return false;
    const size_t from = out_.size() - d;
    // Copying byte by byte lets a match overlap its own output: d = 1 with len = 5 repeats the
    // last byte five times.
    for (size_t i = 0; i < len; ++i) out_.push_back(out_[from + i]);
  }
}

bool CZ8Inflate::Fixed() {
  uint8_t lengths[288 + 30];
  for (int i = 0; i < 144; ++i) lengths[i] = 8;
  for (int i = 144; i < 256; ++i) lengths[i] = 9;
  for (int i = 256; i < 280; ++i) lengths[i] = 7;
  for (int i = 280; i < 288; ++i) lengths[i] = 8;
  for (int i = 0; i < 30; ++i) lengths[288 + i] = 5;
  Huffman lit, dist;
  return lit.Build(lengths, 288) && dist.Build(lengths + 288, 30) && Codes(lit, dist);
}

bool CZ8Inflate::Dynamic() {
  uint32_t hlit = 0, hdist = 0, hclen = 0;
  if (!Bits(5, &hlit) || !Bits(5, &hdist) || !Bits(4, &hclen)) return false;
  hlit += 257;
  hdist += 1;
  hclen += 4;
  // The bit fields allow hlit up to 288 and hdist up to 32, more symbols than deflate defines.
  if (hlit > 286 || hdist > 30) return false;
  uint8_t clen[19] = {};
  for (uint32_t i = 0; i < hclen; ++i) {
    uint32_t v = 0;
    if (!Bits(3, &v)) return false;
    clen[kCodeLengthOrder[i]] = static_cast<uint8_t>(v);
  }
  Huffman lencode;
  if (!lencode.Build(clen, 19)) return false;
  uint8_t lengths[286 + 30] = {};
  uint32_t n = 0;
  while (n < hlit + hdist) {
    int sym = 0;
    if (!Decode(lencode, &sym)) return false;
    if (sym < 16) {
      lengths[n++] = static_cast<uint8_t>(sym);
      continue;
    }
    uint8_t value = 0;
    uint32_t repeat = 0;
    if (sym == 16) {
      // Code 16 repeats the previous length 3 to 6 times, so it cannot come first; 17 and 18 write
      // 3 to 10 and 11 to 138 zeros.
      if (n == 0 || !Bits(2, &repeat)) return false;
      value = lengths[n - 1];
      repeat += 3;
    } else if (sym == 17) {
      if (!Bits(3, &repeat)) return false;
      repeat += 3;
    } else {
      if (!Bits(7, &repeat)) return false;
      repeat += 11;
    }
    // A repeat may run from the literal lengths into the distance lengths, which form one
    // sequence, but not past its end.
    if (n + repeat > hlit + hdist) return false;
    while (repeat--) lengths[n++] = value;
  }
  if (lengths[256] == 0) return false;  // no end-of-block code: the block could never end
  Huffman lit, dist;
  return lit.Build(lengths, static_cast<int>(hlit)) && dist.Build(lengths + hlit, static_cast<int>(hdist)) &&
         Codes(lit, dist);
}
