// deflate.cpp: the zlib stream of deflate.h. Matches are found through hash chains over the last
// 32 KiB (a picture's row above is within reach); each block of up to 64 Ki symbols gets Huffman
// codes of its own, their lengths limited by halving the counts until the tree fits.
#include "replay/deflate.h"

#include <algorithm>
#include <array>

namespace replay {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kWindow = 32768, kMinMatch = 3, kMaxMatch = 258, kBlockSymbols = 1 << 16;
constexpr int kHashBits = 15, kMaxChain = 48;
constexpr int kLiterals = 286, kDistances = 30, kLengthCodes = 19, kEndOfBlock = 256;

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block's header gives the code lengths' own code lengths.
constexpr std::array<uint8_t, 19> kLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A literal (distance 0) or a match of length bytes at distance.
struct Symbol {
    uint16_t value;
    uint16_t distance;
};

// The index of the last base at or below value.
template <std::size_t N> int code_of(const std::array<uint16_t, N> &base, unsigned value) {
    return static_cast<int>(std::upper_bound(base.begin(), base.end(), value) - base.begin()) - 1;
}

class BitWriter {
  public:
    explicit BitWriter(Bytes &out) : out_(out) {}
    void put(uint32_t bits, int count) {
        held_ |= static_cast<uint64_t>(bits) << count_;
        count_ += count;
        for (; count_ >= 8; count_ -= 8, held_ >>= 8)
            out_.push_back(static_cast<uint8_t>(held_));
    }
    void flush() {
        if (count_ > 0)
            out_.push_back(static_cast<uint8_t>(held_));
        held_ = 0;
        count_ = 0;
    }

  private:
    Bytes &out_;
    uint64_t held_ = 0;
    int count_ = 0;
};

// Huffman code lengths for the counts, none longer than limit. A lone symbol gets a partner, so
// that every code is complete, as decoders want the code lengths' code to be.
std::vector<uint8_t> code_lengths(std::vector<uint32_t> counts, int limit) {
    const std::size_t n = counts.size();
    std::vector<uint8_t> lengths(n, 0);
    std::vector<std::size_t> used;
    for (std::size_t i = 0; i < n; ++i)
        if (counts[i] > 0)
            used.push_back(i);
    if (used.empty())
        return lengths;
    if (used.size() == 1) {
        lengths[used[0]] = 1;
        lengths[used[0] == 0 ? 1 : 0] = 1;
        return lengths;
    }
    for (;;) {
        // Two queues, both in order of weight: the leaves, sorted once, and the joined nodes, made
        // in order. Ties go to the leaf, then to the lower symbol.
        std::vector<std::size_t> leaves = used;
        std::stable_sort(leaves.begin(), leaves.end(),
                         [&](std::size_t a, std::size_t b) { return counts[a] < counts[b]; });
        const std::size_t nodes = leaves.size() * 2 - 1;
        std::vector<uint64_t> weight(nodes);
        std::vector<std::size_t> parent(nodes, 0);
        for (std::size_t i = 0; i < leaves.size(); ++i)
            weight[i] = counts[leaves[i]];
        std::size_t next_leaf = 0, next_joined = leaves.size(), made = leaves.size();
        const auto take = [&]() {
            if (next_leaf < leaves.size() && (next_joined == made || weight[next_leaf] <= weight[next_joined]))
                return next_leaf++;
            return next_joined++;
        };
        while (made < nodes) {
            const std::size_t a = take(), b = take();
            weight[made] = weight[a] + weight[b];
            parent[a] = parent[b] = made++;
        }
        std::vector<int> depth(nodes, 0);
        int deepest = 0;
        for (std::size_t i = nodes - 1; i-- > 0;)
            deepest = std::max(deepest, depth[i] = depth[parent[i]] + 1);
        if (deepest <= limit) {
            for (std::size_t i = 0; i < leaves.size(); ++i)
                lengths[leaves[i]] = static_cast<uint8_t>(depth[i]);
            return lengths;
        }
        for (std::size_t i : used)
            counts[i] = (counts[i] + 1) / 2;
    }
}

// Canonical codes for the lengths, bit-reversed for a writer that sends the lowest bit first.
std::vector<uint16_t> codes_for(const std::vector<uint8_t> &lengths) {
    std::array<uint16_t, 16> count{}, next{};
    for (uint8_t length : lengths)
        ++count[length];
    count[0] = 0;
    for (int bits = 1, code = 0; bits < 16; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = static_cast<uint16_t>(code);
    }
    std::vector<uint16_t> codes(lengths.size(), 0);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i] == 0)
            continue;
        unsigned code = next[lengths[i]]++, reversed = 0;
        for (int b = 0; b < lengths[i]; ++b, code >>= 1)
            reversed = reversed << 1 | (code & 1);
        codes[i] = static_cast<uint16_t>(reversed);
    }
    return codes;
}

// Code lengths as the header sends them: runs of zeros (17, 18) and repeats of the length before
// (16) shortened. Each entry is a symbol and the value of its extra bits.
void run_lengths(const std::vector<uint8_t> &lengths, std::size_t count, std::vector<std::pair<int, int>> &out) {
    for (std::size_t i = 0; i < count;) {
        const uint8_t length = lengths[i];
        std::size_t run = 1;
        while (i + run < count && lengths[i + run] == length)
            ++run;
        i += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min<std::size_t>(run, 138))
                out.emplace_back(18, static_cast<int>(std::min<std::size_t>(run, 138) - 11));
            if (run >= 3) {
                out.emplace_back(17, static_cast<int>(run - 3));
                run = 0;
            }
        } else {
            out.emplace_back(length, 0);
            --run;
            for (; run >= 3; run -= std::min<std::size_t>(run, 6))
                out.emplace_back(16, static_cast<int>(std::min<std::size_t>(run, 6) - 3));
        }
        for (; run > 0; --run)
            out.emplace_back(length, 0);
    }
}

void write_block(BitWriter &bits, const std::vector<Symbol> &symbols, bool last) {
    std::vector<uint32_t> literal_counts(kLiterals, 0), distance_counts(kDistances, 0);
    for (const Symbol &s : symbols) {
        if (s.distance == 0) {
            ++literal_counts[s.value];
        } else {
            ++literal_counts[257 + code_of(kLengthBase, s.value)];
            ++distance_counts[code_of(kDistanceBase, s.distance)];
        }
    }
    literal_counts[kEndOfBlock] = 1;
    const std::vector<uint8_t> literal_lengths = code_lengths(literal_counts, 15);
    std::vector<uint8_t> distance_lengths = code_lengths(distance_counts, 15);
    if (std::all_of(distance_lengths.begin(), distance_lengths.end(), [](uint8_t l) { return l == 0; }))
        distance_lengths[0] = 1; // no match at all: one unused distance code, as decoders allow
    std::size_t literals = kLiterals, distances = kDistances;
    while (literals > 257 && literal_lengths[literals - 1] == 0)
        --literals;
    while (distances > 1 && distance_lengths[distances - 1] == 0)
        --distances;

    std::vector<std::pair<int, int>> header;
    run_lengths(literal_lengths, literals, header);
    run_lengths(distance_lengths, distances, header);
    std::vector<uint32_t> length_counts(kLengthCodes, 0);
    for (const auto &[symbol, extra] : header)
        ++length_counts[static_cast<std::size_t>(symbol)];
    const std::vector<uint8_t> length_lengths = code_lengths(length_counts, 7);
    std::size_t sent = kLengthCodes;
    while (sent > 4 && length_lengths[kLengthOrder[sent - 1]] == 0)
        --sent;

    bits.put(last ? 1 : 0, 1);
    bits.put(2, 2); // dynamic Huffman codes
    bits.put(static_cast<uint32_t>(literals - 257), 5);
    bits.put(static_cast<uint32_t>(distances - 1), 5);
    bits.put(static_cast<uint32_t>(sent - 4), 4);
    for (std::size_t i = 0; i < sent; ++i)
        bits.put(length_lengths[kLengthOrder[i]], 3);
    const std::vector<uint16_t> length_codes = codes_for(length_lengths);
    for (const auto &[symbol, extra] : header) {
        const auto s = static_cast<std::size_t>(symbol);
        bits.put(length_codes[s], length_lengths[s]);
        if (symbol >= 16)
            bits.put(static_cast<uint32_t>(extra), symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
    }

    const std::vector<uint16_t> literal_codes = codes_for(literal_lengths),
                                distance_codes = codes_for(distance_lengths);
    for (const Symbol &s : symbols) {
        if (s.distance == 0) {
            bits.put(literal_codes[s.value], literal_lengths[s.value]);
            continue;
        }
        const auto length = static_cast<std::size_t>(code_of(kLengthBase, s.value));
        bits.put(literal_codes[257 + length], literal_lengths[257 + length]);
        bits.put(s.value - kLengthBase[length], kLengthExtra[length]);
        const auto distance = static_cast<std::size_t>(code_of(kDistanceBase, s.distance));
        bits.put(distance_codes[distance], distance_lengths[distance]);
        bits.put(s.distance - kDistanceBase[distance], kDistanceExtra[distance]);
    }
    bits.put(literal_codes[kEndOfBlock], literal_lengths[kEndOfBlock]);
}

uint32_t adler32(const uint8_t *data, std::size_t size) {
    constexpr std::size_t kRun = 5552; // the most bytes whose sums cannot overflow before the modulo
    uint32_t a = 1, b = 0;
    while (size > 0) {
        const std::size_t run = std::min(size, kRun);
        for (std::size_t i = 0; i < run; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        data += run;
        size -= run;
    }
    return b << 16 | a;
}

// The greedy matcher: at each place the longest match among the last kMaxChain places whose
// first three bytes hash alike, else a literal.
class Matcher {
  public:
    Matcher(const uint8_t *data, std::size_t size)
        : data_(data), size_(size), head_(1 << kHashBits, -1), prev_(kWindow) {}

    // The symbol at place `at`, and the places it covers entered into the chains.
    Symbol next(std::size_t at, std::size_t &covered) {
        std::size_t best = 0, distance = 0;
        if (at + kMinMatch <= size_) {
            const std::size_t limit = std::min(kMaxMatch, size_ - at);
            long candidate = head_[hash(at)];
            for (int chain = kMaxChain; candidate >= 0 && chain > 0; --chain) {
                const auto from = static_cast<std::size_t>(candidate);
                if (at - from > kWindow)
                    break;
                if (data_[from + best] == data_[at + best]) {
                    std::size_t length = 0;
                    while (length < limit && data_[from + length] == data_[at + length])
                        ++length;
                    if (length > best) {
                        best = length;
                        distance = at - from;
                        if (length == limit)
                            break;
                    }
                }
                const long older = prev_[from % kWindow];
                if (older >= candidate)
                    break;
                candidate = older;
            }
        }
        covered = best >= kMinMatch ? best : 1;
        for (std::size_t i = at; i < at + covered; ++i)
            enter(i);
        if (best < kMinMatch)
            return Symbol{data_[at], 0};
        return Symbol{static_cast<uint16_t>(best), static_cast<uint16_t>(distance)};
    }

  private:
    std::size_t hash(std::size_t at) const {
        const uint32_t key =
            static_cast<uint32_t>(data_[at]) << 16 | static_cast<uint32_t>(data_[at + 1]) << 8 | data_[at + 2];
        return (key * 2654435761U) >> (32 - kHashBits);
    }
    void enter(std::size_t at) {
        if (at + kMinMatch > size_)
            return;
        long &head = head_[hash(at)];
        prev_[at % kWindow] = head;
        head = static_cast<long>(at);
    }

    const uint8_t *data_;
    std::size_t size_;
    std::vector<long> head_, prev_;
};

} // namespace

std::vector<uint8_t> zlib_compress(const uint8_t *data, std::size_t size) {
    Bytes out{0x78, 0x01};
    BitWriter bits(out);
    Matcher matcher(data, size);
    std::vector<Symbol> symbols;
    symbols.reserve(kBlockSymbols);
    for (std::size_t at = 0; at < size;) {
        std::size_t covered = 0;
        symbols.push_back(matcher.next(at, covered));
        at += covered;
        if (symbols.size() == kBlockSymbols && at < size) {
            write_block(bits, symbols, false);
            symbols.clear();
        }
    }
    write_block(bits, symbols, true);
    bits.flush();
    const uint32_t check = adler32(data, size);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(check >> shift));
    return out;
}

} // namespace replay
