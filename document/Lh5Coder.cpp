#include "Lh5Coder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <queue>

namespace lh5 {
namespace {

constexpr int kWindow = 8192;   // dictionary size
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int NC = 510;         // literal/length alphabet
constexpr int NP = 14;          // position alphabet
constexpr int NT = 19;          // code-length alphabet
constexpr int CBIT = 9, PBIT = 4, TBIT = 5;
constexpr int kMaxCodeLength = 16;

[[noreturn]] void corrupt() { throw ECorruptFile("Compressed file is corrupt"); }

// ---------------------------------------------------------------- decoding

// Bits are taken most significant first; past the end of the stream the
// reader supplies zero bits, as the method asks, and counts them so that a
// cut stream can be told from a whole one.
class BitReader {
public:
  explicit BitReader(std::span<const uint8_t> s) : p_(s.data()), end_(s.data() + s.size()) {}

  uint32_t peek16() {
    if (count_ < 16) refill();
    return static_cast<uint32_t>(buf_ >> 48);
  }
  void skip(int n) {
    if (count_ < n) refill();
    buf_ <<= n;
    count_ -= n;
  }
  uint32_t get(int n) {
    if (n == 0) return 0;
    if (count_ < n) refill();
    const uint32_t v = static_cast<uint32_t>(buf_ >> (64 - n));
    buf_ <<= n;
    count_ -= n;
    return v;
  }

private:
  void refill() {
    if (end_ - p_ >= 8) {
      // Whole bytes that fit above the bits still held.
      while (count_ <= 56) {
        buf_ |= static_cast<uint64_t>(*p_++) << (56 - count_);
        count_ += 8;
      }
      return;
    }
    while (count_ <= 56) {
      uint8_t b = 0;
      if (p_ < end_) b = *p_++;
      else ++padded_;
      buf_ |= static_cast<uint64_t>(b) << (56 - count_);
      count_ += 8;
    }
  }

public:
  // True once a bit beyond the end of the stream has been consumed: what was
  // decoded from it came from the padding, not from the document.
  bool overrun() const { return padded_ != 0 && padded_ * 8 > static_cast<uint64_t>(count_); }

private:
  const uint8_t* p_;
  const uint8_t* end_;
  uint64_t buf_ = 0;
  int count_ = 0;
  uint64_t padded_ = 0;
};

// Canonical Huffman decoding table: a root table indexed by the first
// `rootBits` bits of the 16-bit look-ahead, and for longer codes a second
// level indexed by the remaining bits. An entry holds the symbol in its low
// 16 bits and the code length above; a root entry with kSub set points to
// its second-level table instead.
class HuffTable {
public:
  explicit HuffTable(int rootBits) : root_(rootBits) {}

  // Every symbol decodes to `sym` without consuming bits (a code count of 0).
  void setSingle(int sym) {
    entries_.assign(size_t{1} << root_, static_cast<uint32_t>(sym));
  }

  // False unless the lengths form a complete prefix code.
  bool build(const uint8_t* lens, int n) {
    std::array<int, kMaxCodeLength + 1> count{};
    for (int i = 0; i < n; ++i) {
      if (lens[i] > kMaxCodeLength) return false;
      ++count[lens[i]];
    }
    uint32_t kraft = 0;
    for (int l = 1; l <= kMaxCodeLength; ++l) kraft += static_cast<uint32_t>(count[l]) << (16 - l);
    if (kraft != (1u << 16)) return false;

    std::array<uint32_t, kMaxCodeLength + 2> next{};
    uint32_t code = 0;
    for (int l = 1; l <= kMaxCodeLength; ++l) {
      next[l] = code;
      code += static_cast<uint32_t>(count[l]) << (16 - l); // left-aligned in 16 bits
    }
    const int subBits = 16 - root_;
    entries_.assign(size_t{1} << root_, 0);
    for (int sym = 0; sym < n; ++sym) {
      const int l = lens[sym];
      if (l == 0) continue;
      const uint32_t c = next[l]; // 16-bit left-aligned code
      next[l] += 1u << (16 - l);
      const uint32_t entry = static_cast<uint32_t>(sym) | (static_cast<uint32_t>(l) << 16);
      if (l <= root_) {
        const uint32_t first = c >> subBits;
        const uint32_t span = 1u << (root_ - l);
        for (uint32_t k = 0; k < span; ++k) entries_[first + k] = entry;
      } else {
        const uint32_t r = c >> subBits;
        if (!(entries_[r] & kSub)) {
          const uint32_t at = static_cast<uint32_t>(entries_.size());
          entries_.resize(entries_.size() + (size_t{1} << subBits), 0);
          entries_[r] = kSub | at;
        }
        const uint32_t base = entries_[r] & ~kSub;
        const uint32_t first = c & ((1u << subBits) - 1);
        const uint32_t span = 1u << (16 - l);
        for (uint32_t k = 0; k < span; ++k) entries_[base + first + k] = entry;
      }
    }
    return true;
  }

  int decode(BitReader& in) const {
    const uint32_t v = in.peek16();
    uint32_t e = entries_[v >> (16 - root_)];
    if (e & kSub) e = entries_[(e & ~kSub) + (v & ((1u << (16 - root_)) - 1))];
    in.skip(static_cast<int>(e >> 16));
    return static_cast<int>(e & 0xFFFF);
  }

private:
  static constexpr uint32_t kSub = 0x80000000u;
  int root_;
  std::vector<uint32_t> entries_;
};

class Decoder {
public:
  explicit Decoder(std::span<const uint8_t> stream) : in_(stream) {}

  // Decodes up to `size` bytes and returns how many came from the stream's
  // own bits: when the stream ends early, the symbol that ran past its end
  // and everything after it are left out.
  size_t run(uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
      const size_t before = done;
      if (blockRemaining_ == 0) {
        // Zero bits after a cut can make the tables look damaged: that is
        // the cut, not a corrupt table.
        try {
          readBlockHeader();
        } catch (const ECorruptFile&) {
          if (in_.overrun()) return before;
          throw;
        }
        if (in_.overrun()) return before;
      }
      --blockRemaining_;
      const int c = cTable_.decode(in_);
      if (c < 256) {
        if (in_.overrun()) return before;
        out[done++] = static_cast<uint8_t>(c);
        continue;
      }
      const size_t len = static_cast<size_t>(c - 253);
      const int j = pTable_.decode(in_);
      const size_t dist = (j == 0 ? 0 : (size_t{1} << (j - 1)) + in_.get(j - 1)) + 1;
      if (in_.overrun()) return before;
      const size_t n = std::min(len, size - done);
      if (dist > done) {
        // Before the start the dictionary holds blanks, as in LHA itself.
        for (size_t k = 0; k < n; ++k, ++done)
          out[done] = done >= dist ? out[done - dist] : static_cast<uint8_t>(' ');
      } else if (dist >= n) {
        std::memcpy(out + done, out + done - dist, n);
        done += n;
      } else {
        for (size_t k = 0; k < n; ++k, ++done) out[done] = out[done - dist];
      }
    }
    return done;
  }

private:
  void readBlockHeader() {
    blockRemaining_ = in_.get(16);
    // A count of 0 wraps round to the largest block, as the reference decoder does.
    if (blockRemaining_ == 0) blockRemaining_ = 0x10000;
    readPtLen(NT, TBIT, 3, tTable_);
    readCLen();
    readPtLen(NP, PBIT, -1, pTable_);
  }

  void readPtLen(int nn, int nbit, int special, HuffTable& table) {
    const int n = static_cast<int>(in_.get(nbit));
    if (n == 0) {
      const int c = static_cast<int>(in_.get(nbit));
      if (c >= nn) corrupt();
      table.setSingle(c);
      ptLen_.fill(0);
      return;
    }
    if (n > nn) corrupt();
    std::array<uint8_t, NT + 4> lens{};
    int i = 0;
    while (i < n) {
      const uint32_t v = in_.peek16();
      int c = static_cast<int>(v >> 13);
      if (c == 7) {
        for (uint32_t mask = 1u << 12; v & mask; mask >>= 1)
          if (++c > kMaxCodeLength) corrupt();
      }
      in_.skip(c < 7 ? 3 : c - 3);
      lens[i++] = static_cast<uint8_t>(c);
      if (i == special) {
        int zeros = static_cast<int>(in_.get(2));
        while (zeros-- > 0 && i < nn) lens[i++] = 0;
      }
    }
    if (!table.build(lens.data(), nn)) corrupt();
    std::copy(lens.begin(), lens.begin() + NT, ptLen_.begin());
  }

  void readCLen() {
    const int n = static_cast<int>(in_.get(CBIT));
    if (n == 0) {
      const int c = static_cast<int>(in_.get(CBIT));
      if (c >= NC) corrupt();
      cTable_.setSingle(c);
      return;
    }
    if (n > NC) corrupt();
    std::array<uint8_t, NC> lens{};
    int i = 0;
    while (i < n) {
      int c = tTable_.decode(in_);
      if (c <= 2) {
        const int run = c == 0 ? 1 : c == 1 ? static_cast<int>(in_.get(4)) + 3
                                            : static_cast<int>(in_.get(CBIT)) + 20;
        if (run > NC - i) corrupt();
        i += run; // lens already zero
      } else {
        lens[i++] = static_cast<uint8_t>(c - 2);
      }
    }
    if (!cTable_.build(lens.data(), NC)) corrupt();
  }

  BitReader in_;
  uint32_t blockRemaining_ = 0;
  std::array<uint8_t, NT> ptLen_{};
  HuffTable tTable_{8};
  HuffTable cTable_{12};
  HuffTable pTable_{8};
};

// ---------------------------------------------------------------- encoding

class BitWriter {
public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void put(int n, uint32_t v) {
    if (n == 0) return;
    acc_ = (acc_ << n) | (v & ((1u << n) - 1));
    count_ += n;
    if (count_ >= 32) {
      while (count_ >= 8) {
        count_ -= 8;
        out_.push_back(static_cast<uint8_t>(acc_ >> count_));
      }
    }
  }
  void flush() {
    while (count_ >= 8) {
      count_ -= 8;
      out_.push_back(static_cast<uint8_t>(acc_ >> count_));
    }
    if (count_ > 0) out_.push_back(static_cast<uint8_t>(acc_ << (8 - count_)));
    count_ = 0;
    acc_ = 0;
  }

private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

// Huffman code lengths of at most 16 bits for the symbols of non-zero
// frequency. Returns the number of such symbols; with fewer than two, no
// lengths are set and the caller writes the single-symbol form.
int makeLengths(const uint32_t* freq, int n, uint8_t* len) {
  std::fill(len, len + n, 0);
  std::vector<int> syms;
  for (int i = 0; i < n; ++i)
    if (freq[i]) syms.push_back(i);
  if (syms.size() < 2) return static_cast<int>(syms.size());

  // Plain Huffman tree over the used symbols; depths of the leaves.
  struct Node {
    uint64_t weight;
    int left, right;
  };
  std::vector<Node> nodes;
  using Item = std::pair<uint64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
  for (int s : syms) {
    nodes.push_back({freq[s], -1, -1});
    heap.push({freq[s], static_cast<int>(nodes.size()) - 1});
  }
  while (heap.size() > 1) {
    const auto a = heap.top();
    heap.pop();
    const auto b = heap.top();
    heap.pop();
    nodes.push_back({a.first + b.first, a.second, b.second});
    heap.push({a.first + b.first, static_cast<int>(nodes.size()) - 1});
  }
  std::vector<int> depth(nodes.size(), 0);
  std::array<int, 64> lenCount{};
  for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
    if (nodes[i].left >= 0) {
      depth[nodes[i].left] = depth[i] + 1;
      depth[nodes[i].right] = depth[i] + 1;
    } else {
      ++lenCount[std::min(depth[i], kMaxCodeLength)];
    }
  }
  // Codes deeper than 16 bits were clamped: rebalance until the lengths
  // again make a complete code.
  uint32_t kraft = 0;
  for (int l = 1; l <= kMaxCodeLength; ++l) kraft += static_cast<uint32_t>(lenCount[l]) << (16 - l);
  while (kraft > (1u << 16)) {
    --lenCount[kMaxCodeLength];
    for (int l = kMaxCodeLength - 1; l > 0; --l)
      if (lenCount[l]) {
        --lenCount[l];
        lenCount[l + 1] += 2;
        break;
      }
    --kraft;
  }
  // Shortest codes to the most frequent symbols.
  std::stable_sort(syms.begin(), syms.end(), [&](int a, int b) { return freq[a] > freq[b]; });
  size_t k = 0;
  for (int l = 1; l <= kMaxCodeLength; ++l)
    for (int c = 0; c < lenCount[l]; ++c) len[syms[k++]] = static_cast<uint8_t>(l);
  return static_cast<int>(syms.size());
}

void makeCodes(const uint8_t* len, int n, uint16_t* code) {
  std::array<uint32_t, kMaxCodeLength + 2> count{}, next{};
  for (int i = 0; i < n; ++i) ++count[len[i]];
  count[0] = 0;
  uint32_t c = 0;
  for (int l = 1; l <= kMaxCodeLength; ++l) {
    c = (c + count[l - 1]) << 1;
    next[l] = c;
  }
  for (int i = 0; i < n; ++i)
    if (len[i]) code[i] = static_cast<uint16_t>(next[len[i]]++);
}

int positionSymbol(uint32_t p) {
  int c = 0;
  while (p) {
    p >>= 1;
    ++c;
  }
  return c;
}

class Encoder {
public:
  explicit Encoder(std::vector<uint8_t>& out) : bits_(out) {}

  void run(std::span<const uint8_t> data) {
    data_ = data.data();
    n_ = data.size();
    head_.assign(kHashSize, -1);
    prev_.assign(kPrevSize, -1);
    items_.reserve(kBlockItems);

    size_t i = 0;
    bool havePrev = false;
    int prevLen = 0, prevDist = 0;
    while (i < n_) {
      int curLen = 0, curDist = 0;
      if (i + kMinMatch <= n_) {
        // A long enough previous match is taken without looking further.
        if (!havePrev || prevLen < kLazyLimit) findMatch(i, prevLen, curLen, curDist);
        insert(i);
      }
      if (havePrev && prevLen >= kMinMatch && curLen <= prevLen) {
        emitMatch(prevLen, prevDist);
        const size_t end = i - 1 + static_cast<size_t>(prevLen);
        for (size_t j = i + 1; j < end; ++j)
          if (j + kMinMatch <= n_) insert(j);
        i = end;
        havePrev = false;
        prevLen = 0;
      } else {
        if (havePrev) emitLiteral(data_[i - 1]);
        havePrev = true;
        prevLen = curLen;
        prevDist = curDist;
        ++i;
      }
    }
    if (havePrev) emitLiteral(data_[n_ - 1]);
    if (!items_.empty()) sendBlock();
    bits_.flush();
  }

private:
  static constexpr int kHashBits = 15;
  static constexpr size_t kHashSize = size_t{1} << kHashBits;
  static constexpr size_t kPrevSize = 2 * kWindow;
  static constexpr int kMaxChain = 128;
  static constexpr int kGoodLength = 16;
  static constexpr int kNiceLength = 160;
  static constexpr int kLazyLimit = 32;
  static constexpr size_t kBlockItems = 0x8000;

  uint32_t hash(size_t i) const {
    const uint32_t v = data_[i] | (data_[i + 1] << 8) | (data_[i + 2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  void insert(size_t i) {
    const uint32_t h = hash(i);
    prev_[i % kPrevSize] = head_[h];
    head_[h] = static_cast<int64_t>(i);
  }

  void findMatch(size_t i, int prevLen, int& bestLen, int& bestDist) const {
    const int maxLen = static_cast<int>(std::min<size_t>(kMaxMatch, n_ - i));
    int chain = prevLen >= kGoodLength ? kMaxChain / 4 : kMaxChain;
    bestLen = 0;
    int64_t cand = head_[hash(i)];
    const uint8_t* cur = data_ + i;
    while (cand >= 0 && chain-- > 0) {
      const size_t dist = i - static_cast<size_t>(cand);
      if (dist > static_cast<size_t>(kWindow)) break;
      const uint8_t* m = data_ + cand;
      if (m[bestLen] == cur[bestLen] && m[0] == cur[0] && m[1] == cur[1]) {
        int len = 2;
        while (len < maxLen && m[len] == cur[len]) ++len;
        if (len > bestLen) {
          bestLen = len;
          bestDist = static_cast<int>(dist);
          if (len >= std::min(maxLen, kNiceLength)) break;
        }
      }
      const int64_t next = prev_[static_cast<size_t>(cand) % kPrevSize];
      if (next >= cand) break; // slot reused by a newer position
      cand = next;
    }
    // A short match far away costs more than its literals.
    if (bestLen < kMinMatch || (bestLen == kMinMatch && bestDist > 4096)) bestLen = 0;
  }

  void emitLiteral(uint8_t b) { push(b, 0); }
  void emitMatch(int len, int dist) {
    push(static_cast<uint16_t>(len + 253), static_cast<uint16_t>(dist - 1));
  }
  void push(uint16_t c, uint16_t p) {
    items_.push_back({c, p});
    if (items_.size() == kBlockItems) sendBlock();
  }

  void sendBlock() {
    std::array<uint32_t, NC> cFreq{};
    std::array<uint32_t, NP> pFreq{};
    for (const auto& it : items_) {
      ++cFreq[it.c];
      if (it.c >= 256) ++pFreq[positionSymbol(it.p)];
    }
    // Keep at least two literal/length codes so every symbol costs a bit:
    // a block then expands to at most 256 bytes per bit, which keeps our
    // output within the decoder's bound on expansion.
    if (std::count_if(cFreq.begin(), cFreq.end(), [](uint32_t f) { return f != 0; }) < 2)
      ++cFreq[cFreq[0] ? 1 : 0];

    std::array<uint8_t, NC> cLen{};
    std::array<uint16_t, NC> cCode{};
    makeLengths(cFreq.data(), NC, cLen.data());
    makeCodes(cLen.data(), NC, cCode.data());

    bits_.put(16, static_cast<uint32_t>(items_.size()));

    // The code-length code, from the runs of the literal/length lengths.
    int cn = NC;
    while (cn > 0 && cLen[cn - 1] == 0) --cn;
    std::array<uint32_t, NT> tFreq{};
    for (int i = 0; i < cn;) {
      const int k = cLen[i++];
      if (k == 0) {
        int run = 1;
        while (i < cn && cLen[i] == 0) ++i, ++run;
        if (run <= 2) tFreq[0] += run;
        else if (run <= 18) ++tFreq[1];
        else if (run == 19) ++tFreq[0], ++tFreq[1];
        else ++tFreq[2];
      } else {
        ++tFreq[k + 2];
      }
    }
    std::array<uint8_t, NT> tLen{};
    std::array<uint16_t, NT> tCode{};
    if (makeLengths(tFreq.data(), NT, tLen.data()) >= 2) {
      makeCodes(tLen.data(), NT, tCode.data());
      writePtLen(tLen.data(), NT, TBIT, 3);
    } else {
      const int only = static_cast<int>(std::find_if(tFreq.begin(), tFreq.end(), [](uint32_t f) { return f; }) - tFreq.begin());
      bits_.put(TBIT, 0);
      bits_.put(TBIT, static_cast<uint32_t>(only == NT ? 0 : only));
    }
    writeCLen(cLen.data(), cn, tLen.data(), tCode.data());

    std::array<uint8_t, NP> pLen{};
    std::array<uint16_t, NP> pCode{};
    if (makeLengths(pFreq.data(), NP, pLen.data()) >= 2) {
      makeCodes(pLen.data(), NP, pCode.data());
      writePtLen(pLen.data(), NP, PBIT, -1);
    } else {
      const int only = static_cast<int>(std::find_if(pFreq.begin(), pFreq.end(), [](uint32_t f) { return f; }) - pFreq.begin());
      bits_.put(PBIT, 0);
      bits_.put(PBIT, static_cast<uint32_t>(only == NP ? 0 : only));
    }

    for (const auto& it : items_) {
      bits_.put(cLen[it.c], cCode[it.c]);
      if (it.c >= 256) {
        const int s = positionSymbol(it.p);
        bits_.put(pLen[s], pCode[s]);
        if (s > 1) bits_.put(s - 1, it.p & ((1u << (s - 1)) - 1));
      }
    }
    items_.clear();
  }

  void writePtLen(const uint8_t* len, int n, int nbit, int special) {
    while (n > 0 && len[n - 1] == 0) --n;
    bits_.put(nbit, static_cast<uint32_t>(n));
    for (int i = 0; i < n;) {
      const int k = len[i++];
      if (k <= 6) bits_.put(3, static_cast<uint32_t>(k));
      else bits_.put(k - 3, (1u << (k - 3)) - 2);
      if (i == special) {
        while (i < 6 && len[i] == 0) ++i;
        bits_.put(2, static_cast<uint32_t>(i - 3));
      }
    }
  }

  void writeCLen(const uint8_t* cLen, int n, const uint8_t* tLen, const uint16_t* tCode) {
    bits_.put(CBIT, static_cast<uint32_t>(n));
    for (int i = 0; i < n;) {
      const int k = cLen[i++];
      if (k == 0) {
        int run = 1;
        while (i < n && cLen[i] == 0) ++i, ++run;
        if (run <= 2) {
          for (int r = 0; r < run; ++r) bits_.put(tLen[0], tCode[0]);
        } else if (run <= 18) {
          bits_.put(tLen[1], tCode[1]);
          bits_.put(4, static_cast<uint32_t>(run - 3));
        } else if (run == 19) {
          bits_.put(tLen[0], tCode[0]);
          bits_.put(tLen[1], tCode[1]);
          bits_.put(4, 15);
        } else {
          bits_.put(tLen[2], tCode[2]);
          bits_.put(CBIT, static_cast<uint32_t>(run - 20));
        }
      } else {
        bits_.put(tLen[k + 2], tCode[k + 2]);
      }
    }
  }

  struct Item {
    uint16_t c, p;
  };
  BitWriter bits_;
  const uint8_t* data_ = nullptr;
  size_t n_ = 0;
  std::vector<int64_t> head_, prev_;
  std::vector<Item> items_;
};

} // namespace

size_t MaxExpandedSize(size_t compressedBytes) {
  constexpr size_t kSlack = 64 * 1024;
  constexpr size_t kRatio = 4096;
  if (compressedBytes >= (MaxDeclaredSize - kSlack) / kRatio) return MaxDeclaredSize;
  return compressedBytes * kRatio + kSlack;
}

std::vector<uint8_t> EncodeRaw(std::span<const uint8_t> source) {
  std::vector<uint8_t> out;
  if (source.empty()) return out;
  Encoder(out).run(source);
  return out;
}

std::vector<uint8_t> DecodeRaw(std::span<const uint8_t> stream, size_t size) {
  if (size > MaxExpandedSize(stream.size())) corrupt();
  std::vector<uint8_t> out(size);
  // An archive entry states its size; fewer bytes is a damaged entry.
  if (size && Decoder(stream).run(out.data(), size) != size) corrupt();
  return out;
}

void Compress(std::span<const uint8_t> source, std::vector<uint8_t>& target) {
  if (source.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("data too large to compress");
  const uint32_t n = static_cast<uint32_t>(source.size());
  for (int k = 0; k < 4; ++k) target.push_back(static_cast<uint8_t>(n >> (8 * k)));
  const std::vector<uint8_t> body = EncodeRaw(source);
  target.insert(target.end(), body.begin(), body.end());
}

bool Decompress(std::span<const uint8_t> source, std::vector<uint8_t>& target) {
  if (source.size() < 4) corrupt();
  const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(source[0]) | (static_cast<uint32_t>(source[1]) << 8) |
                                            (static_cast<uint32_t>(source[2]) << 16) |
                                            (static_cast<uint32_t>(source[3]) << 24));
  if (size < 0) corrupt();
  const auto stream = source.subspan(4);
  if (static_cast<size_t>(size) > MaxExpandedSize(stream.size())) corrupt();
  const size_t at = target.size();
  target.resize(at + static_cast<size_t>(size));
  const size_t got = size ? Decoder(stream).run(target.data() + at, static_cast<size_t>(size)) : 0;
  if (got == static_cast<size_t>(size)) return true;
  target.resize(at + got);
  target.shrink_to_fit();
  return false;
}

} // namespace lh5
