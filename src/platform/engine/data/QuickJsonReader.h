#pragma once
// A JSON reader for the common shape of scene data: ASCII strings with the short escapes, plain
// numbers, the three literals. It feeds the same events as nlohmann's SAX parser to the same kind
// of handler, several times faster, and gives up (returns false) on anything else: bad JSON, \u
// escapes, bytes beyond ASCII, numbers that do not fit. The caller then reads the text with
// nlohmann's parser, which says exactly what is wrong or reads what this one leaves to it.
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dune {

// A number's text as the nearest double, as nlohmann's reader makes it: strtod over a copy that
// carries the locale's decimal point. The quick reader uses it where the standard library has no
// floating-point from_chars (the browser build's), which does the same quicker.
inline bool quickJsonStrtod(const char* start, const char* end, double& v) {
    char buffer[64];
    const size_t n = static_cast<size_t>(end - start);
    if (n >= sizeof buffer) return false;  // nlohmann's reader takes numbers this long
    const char point = *std::localeconv()->decimal_point;
    for (size_t i = 0; i < n; ++i) buffer[i] = start[i] == '.' ? point : start[i];
    buffer[n] = '\0';
    char* stop = nullptr;
    v = std::strtod(buffer, &stop);
    return stop == buffer + n && std::isfinite(v);
}

template <class Handler>
class QuickJsonReader {
public:
    QuickJsonReader(std::string_view text, Handler& handler) : p_(text.data()), end_(text.data() + text.size()), h_(handler) {}

    // True when the whole text was one JSON value and every event went to the handler.
    bool read() {
        if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF) {
            if (static_cast<unsigned char>(p_[1]) != 0xBB || static_cast<unsigned char>(p_[2]) != 0xBF) return false;
            p_ += 3;  // a byte-order mark, skipped as nlohmann does
        }
        skipSpace();
        if (!value()) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    using Json = nlohmann::json;

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool value() {
        if (p_ >= end_) return false;
        switch (*p_) {
            case '{': return object();
            case '[': return array();
            case '"': {
                if (!string(text_)) return false;
                h_.string(text_);
                return true;
            }
            case 't': return literal("true") && (h_.boolean(true), true);
            case 'f': return literal("false") && (h_.boolean(false), true);
            case 'n': return literal("null") && (h_.null(), true);
            default: return number();
        }
    }

    bool literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    bool object() {
        h_.start_object(static_cast<std::size_t>(-1));
        return list('}', [this] {
                   if (p_ >= end_ || *p_ != '"' || !string(text_)) return false;
                   h_.key(text_);
                   skipSpace();
                   if (p_ >= end_ || *p_ != ':') return false;
                   ++p_;
                   skipSpace();
                   return value();
               }) &&
               (h_.end_object(), true);
    }

    bool array() {
        h_.start_array(static_cast<std::size_t>(-1));
        return list(']', [this] { return value(); }) && (h_.end_array(), true);
    }

    // The entries of an object or array, from its opening bracket to `close`, each read by `entry`.
    template <class Entry>
    bool list(char close, Entry entry) {
        ++p_;
        skipSpace();
        if (p_ < end_ && *p_ == close) {
            ++p_;
            return true;
        }
        while (true) {
            if (!entry()) return false;
            skipSpace();
            if (p_ >= end_) return false;
            if (*p_ == close) {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            skipSpace();
        }
    }

    // From the opening quote; leaves `out` holding the decoded text.
    bool string(std::string& out) {
        ++p_;
        out.clear();
        const char* run = p_;
        while (p_ < end_) {
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c == '\\') {
                out.append(run, p_);
                if (++p_ >= end_) return false;
                switch (*p_) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    default: return false;  // \u and anything else
                }
                run = ++p_;
                continue;
            }
            ++p_;
        }
        return false;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, as an integer when it has neither fraction nor
    // exponent and fits 64 bits (signed when negative), else as a double that is finite and not
    // rounded to zero from a value that is not zero.
    bool number() {
        const char* start = p_;
        const char* q = p_;
        const bool negative = q < end_ && *q == '-';
        if (negative) ++q;
        if (q >= end_ || !digit(*q)) return false;
        if (*q == '0')
            ++q;
        else
            while (q < end_ && digit(*q)) ++q;
        bool integral = true;
        if (q < end_ && *q == '.') {
            integral = false;
            ++q;
            if (q >= end_ || !digit(*q)) return false;
            while (q < end_ && digit(*q)) ++q;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            integral = false;
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q >= end_ || !digit(*q)) return false;
            while (q < end_ && digit(*q)) ++q;
        }
        p_ = q;
        if (integral) {
            if (negative) {
                std::int64_t v = 0;
                auto r = std::from_chars(start, q, v);
                if (r.ec != std::errc() || r.ptr != q) return false;
                h_.number_integer(v);
            } else {
                std::uint64_t v = 0;
                auto r = std::from_chars(start, q, v);
                if (r.ec != std::errc() || r.ptr != q) return false;
                h_.number_unsigned(v);
            }
            return true;
        }
        double v = 0;
        if (!toDouble(start, q, v)) return false;
        h_.number_float(v, empty_);
        return true;
    }

    static bool toDouble(const char* start, const char* end, double& v) {
#if defined(__cpp_lib_to_chars)
        const auto r = std::from_chars(start, end, v);
        return r.ec == std::errc() && r.ptr == end;
#else
        return quickJsonStrtod(start, end, v);
#endif
    }

    const char* p_;
    const char* end_;
    Handler& h_;
    std::string text_;
    const std::string empty_;
};

}  // namespace dune
