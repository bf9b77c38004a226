#pragma once
// Skipping through JSON text to the bytes that shape it, for the passes that look at a scene
// file's outline without reading its values (its top-level keys, its count of objects).
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dune::textscan {

inline bool isQuoteOrBracket(unsigned char c) { return c == '"' || c == '{' || c == '}' || c == '[' || c == ']'; }

// The first quote or bracket at or after p, or end: sixteen bytes at a time where the machine can.
inline const char* nextQuoteOrBracket(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), openBrace = _mm_set1_epi8('{'), closeBrace = _mm_set1_epi8('}');
    const __m128i openBracket = _mm_set1_epi8('['), closeBracket = _mm_set1_epi8(']');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, openBrace)),
                                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, closeBrace), _mm_cmpeq_epi8(v, openBracket)),
                                                      _mm_cmpeq_epi8(v, closeBracket)));
        if (const int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (p < end && !isQuoteOrBracket(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// Past the list or object that opens at p ('[' or '{'), its strings stepped over (escapes too);
// null when the text ends first. The kinds of bracket are not told apart: what is wrong inside
// is the reader's to say. Sixty-four bytes at a time where the machine can: where they hold no
// backslash, the bytes inside strings are found from the quotes alone.
inline const char* pastContainer(const char* p, const char* end) {
    long depth = 0;
    bool inString = false;
    // One byte, as the bytewise pass reads it; the container's end when it closes there.
    auto step = [&](const char*& q) -> bool {
        const char c = *q++;
        if (inString) {
            if (c == '\\') {
                if (q < end) ++q;
            } else if (c == '"') {
                inString = false;
            }
            return false;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') ++depth;
        else if ((c == '}' || c == ']') && --depth == 0) return true;
        return false;
    };
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    const __m128i openBrace = _mm_set1_epi8('{'), openBracket = _mm_set1_epi8('[');
    const __m128i closeBrace = _mm_set1_epi8('}'), closeBracket = _mm_set1_epi8(']');
    while (end - p >= 64) {
        std::uint64_t quotes = 0, escapes = 0, opens = 0, closes = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            const int shift = 16 * k;
            quotes |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)))) << shift;
            escapes |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, backslash)))) << shift;
            opens |= static_cast<std::uint64_t>(static_cast<unsigned>(
                         _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, openBrace), _mm_cmpeq_epi8(v, openBracket)))))
                     << shift;
            closes |= static_cast<std::uint64_t>(static_cast<unsigned>(
                          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, closeBrace), _mm_cmpeq_epi8(v, closeBracket)))))
                      << shift;
        }
        if (escapes) {  // byte by byte through this block
            for (const char* blockEnd = p + 64; p < blockEnd && p < end;)
                if (step(p)) return p;
            continue;
        }
        // Bit i: byte i lies inside a string (its opening quote counted in, its closing one out).
        std::uint64_t inside = quotes;
        for (int s = 1; s < 64; s *= 2) inside ^= inside << s;
        if (inString) inside = ~inside;
        opens &= ~inside;
        closes &= ~inside;
        const long closing = __builtin_popcountll(closes);
        if (depth > closing) {  // it cannot close in this block
            depth += __builtin_popcountll(opens) - closing;
        } else {
            for (std::uint64_t marks = opens | closes; marks; marks &= marks - 1) {
                const int at = __builtin_ctzll(marks);
                if (opens >> at & 1) {
                    ++depth;
                } else if (--depth == 0) {
                    return p + at + 1;
                }
            }
        }
        inString = inside >> 63 & 1;
        p += 64;
    }
#endif
    while (p < end)
        if (step(p)) return p;
    return nullptr;
}

}  // namespace dune::textscan
