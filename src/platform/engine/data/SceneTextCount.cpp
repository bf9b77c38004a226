#include "platform/engine/data/SceneTextCount.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/engine/data/TextScan.h"

namespace dune {
namespace {

using textscan::nextQuoteOrBracket;

// Past the closing quote of a string whose opening one is just before p; null if it never closes.
// The strings of scene data are short: a byte at a time beats a search call for each.
const char* pastString(const char* p, const char* end) {
    while (p < end) {
        const char c = *p++;
        if (c == '"') return p;
        if (c == '\\' && p++ >= end) return nullptr;
    }
    return nullptr;
}

// What a value is to the count, by where it stands.
enum class Role : unsigned char {
    kOther,        // anything the count does not look into
    kTop,          // the file's top-level object
    kTopIncludes,  // the top-level "include" list
    kTopInclude,   // one of its entries
    kList,         // "templates", "objects" or an entry's "children"
    kEntry,        // an element of such a list
    kIncluded,     // the file an entry's "include" names
};

class Counter {
public:
    Counter(std::string_view text, bool topLevel, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), topLevel_(topLevel), maxDepth_(maxDepth) {}

    bool run(SceneTextCount& out) {
        out_ = &out;
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;  // a byte-order mark, as the reader skips it
        skipSpace();
        if (p_ >= end_ || *p_ != '{') return false;  // the loader refuses it: the reader says how
        if (!value(Role::kTop, false)) return false;
        while (!stack_.empty()) {
            skipSpace();
            if (p_ >= end_) return false;
            Frame& f = stack_.back();
            const char close = f.object ? '}' : ']';
            if (*p_ == close && f.empty) {
                ++p_;
                closeFrame();
                continue;
            }
            if (!f.empty) {
                if (*p_ == close) {
                    ++p_;
                    closeFrame();
                    continue;
                }
                if (*p_ != ',') return false;
                ++p_;
                skipSpace();
            }
            f.empty = false;
            if (stack_.back().object) {
                if (!member()) return false;
            } else if (!value(elementRole(stack_.back().role), stack_.back().templates)) {
                return false;
            }
        }
        skipSpace();
        if (p_ != end_) return false;
        // The files of entries built when first active are counted when they are built.
        std::sort(deferred_.begin(), deferred_.end(), [](const DeferredInclude& a, const DeferredInclude& b) { return a.at < b.at; });
        for (auto it = deferred_.rbegin(); it != deferred_.rend(); ++it) {
            auto& list = it->templates ? templateIncludes_ : out.entryIncludes;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(it->at));
        }
        out.entryIncludes.insert(out.entryIncludes.begin(), templateIncludes_.begin(), templateIncludes_.end());
        return true;
    }

private:
    struct Frame {
        bool object;
        Role role;
        bool templates;  // inside the "templates" list
        bool empty = true;
        bool include = false, children = false;     // an entry's keys, seen
        bool whenActive = false, deferred = false;  // "buildWhenActive" seen; it is true
        std::size_t includeAt = SIZE_MAX;           // the entry's file in its list of includes
        unsigned seen = 0;                          // the top object's known keys, seen (a bit each)
    };

    static Role elementRole(Role list) {
        if (list == Role::kList) return Role::kEntry;
        if (list == Role::kTopIncludes) return Role::kTopInclude;
        return Role::kOther;
    }

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    void closeFrame() {
        const Frame& f = stack_.back();
        if (f.role == Role::kEntry) {
            // An include built when first active is its one object now, its file's when built.
            if (!f.include || f.deferred) ++out_->objects;
            if (f.include && f.deferred && f.includeAt != SIZE_MAX) deferred_.push_back({f.templates, f.includeAt});
        }
        stack_.pop_back();
    }

    // A key, its colon and the opening of its value.
    bool member() {
        Frame& f = stack_.back();
        std::string_view key;
        bool plain = false;
        if (p_ >= end_ || *p_ != '"' || !string(&key, plain)) return false;
        skipSpace();
        if (p_ >= end_ || *p_ != ':') return false;
        ++p_;
        skipSpace();
        Role role = Role::kOther;
        bool templates = f.templates;
        if (f.role == Role::kTop) {
            if (!plain) return false;  // an escaped key may name a known one
            out_->topKeys.emplace_back(key);
            const unsigned bit = key == "include" ? 1u : key == "templates" ? 2u
                                                     : key == "objects"     ? 4u
                                                                            : 0u;
            if (bit & f.seen) return false;  // the later one wins in the tree: read it whole
            f.seen |= bit;
            if (bit == 1u && topLevel_) role = Role::kTopIncludes;
            if (bit == 2u || bit == 4u) {
                role = Role::kList;
                templates = bit == 2u;
            }
        } else if (f.role == Role::kEntry) {
            if (!plain) return false;
            if (key == "include") {
                if (f.include) return false;
                f.include = true;
                const auto& list = templates ? templateIncludes_ : out_->entryIncludes;
                const std::size_t before = list.size();
                if (!value(Role::kIncluded, templates)) return false;
                if (list.size() > before) f.includeAt = before;  // a string value only: no frame was opened
                return true;
            } else if (key == "buildWhenActive") {
                if (f.whenActive) return false;
                f.whenActive = true;
                f.deferred = p_ < end_ && *p_ == 't';
            } else if (key == "children") {
                if (f.children) return false;
                f.children = true;
                role = Role::kList;
            }
        }
        return value(role, templates);
    }

    // A value standing as `role`: a container is opened (its entries follow in run()), anything
    // else is read whole.
    bool value(Role role, bool templates) {
        if (p_ >= end_) return false;
        switch (*p_) {
            case '{':
            case '[': {
                const bool object = *p_ == '{';
                Role as = Role::kOther;
                if (object && (role == Role::kTop || role == Role::kEntry)) as = role;
                if (!object && (role == Role::kList || role == Role::kTopIncludes)) as = role;
                if (as == Role::kOther) return skipContainer();
                ++p_;
                if (static_cast<int>(stack_.size()) >= maxDepth_) return false;
                stack_.push_back({object, as, templates});
                return true;
            }
            case '"': {
                std::string_view s;
                bool plain = false;
                if (!string(&s, plain)) return false;
                if (role == Role::kTopInclude || role == Role::kIncluded) {
                    if (!plain) return false;  // the name the tree holds differs from its text
                    (role == Role::kTopInclude ? out_->topIncludes : templates ? templateIncludes_
                                                                               : out_->entryIncludes)
                        .emplace_back(s);
                }
                return true;
            }
            case 't': return literal("true");
            case 'f': return literal("false");
            case 'n': return literal("null");
            default: return number();
        }
    }

    // A container the count does not look into, from its opening bracket to past its closing one.
    // Only its brackets and strings are followed: what else is wrong inside is the reader's to say.
    bool skipContainer() {
        int depth = 0;
        const int room = maxDepth_ - static_cast<int>(stack_.size());
        while (true) {
            p_ = nextQuoteOrBracket(p_, end_);
            if (p_ >= end_) return false;
            switch (*p_++) {
                case '"':
                    p_ = pastString(p_, end_);
                    if (!p_) return false;
                    break;
                case '{':
                case '[':
                    if (++depth > room) return false;
                    break;
                default:  // a closing bracket: of the kind it opened with, the reader checks
                    if (--depth == 0) return true;
            }
        }
    }

    bool literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
        p_ += word.size();
        return true;
    }

    // From the opening quote to past the closing one. `plain`: no escape and nothing beyond ASCII,
    // so that `text` is the string itself.
    bool string(std::string_view* text, bool& plain) {
        const char* start = ++p_;
        plain = true;
        while (p_ < end_) {
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                *text = std::string_view(start, static_cast<size_t>(p_ - start));
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) plain = false;
            if (c == '\\') {
                plain = false;
                if (++p_ >= end_) return false;
                if (*p_ == 'u') {
                    for (int i = 0; i < 4; ++i) {
                        if (++p_ >= end_) return false;
                        const char h = *p_;
                        if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F'))) return false;
                    }
                } else if (!std::strchr("\"\\/bfnrt", *p_) || *p_ == '\0') {
                    return false;
                }
            }
            ++p_;
        }
        return false;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool number() {
        const char* q = p_;
        if (q < end_ && *q == '-') ++q;
        if (q >= end_ || !digit(*q)) return false;
        if (*q == '0')
            ++q;
        else
            while (q < end_ && digit(*q)) ++q;
        if (q < end_ && *q == '.') {
            ++q;
            if (q >= end_ || !digit(*q)) return false;
            while (q < end_ && digit(*q)) ++q;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q >= end_ || !digit(*q)) return false;
            while (q < end_ && digit(*q)) ++q;
        }
        p_ = q;
        return true;
    }

    const char* p_;
    const char* end_;
    bool topLevel_;
    int maxDepth_;
    SceneTextCount* out_ = nullptr;
    std::vector<Frame> stack_;
    std::vector<std::string> templateIncludes_;
    struct DeferredInclude {
        bool templates;
        std::size_t at;
    };
    std::vector<DeferredInclude> deferred_;
};

}  // namespace

std::optional<SceneTextCount> countSceneText(std::string_view text, bool topLevel, int maxDepth) {
    SceneTextCount count;
    if (!Counter(text, topLevel, maxDepth).run(count)) return std::nullopt;
    return count;
}

}  // namespace dune
