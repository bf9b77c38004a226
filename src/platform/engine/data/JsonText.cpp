#include "platform/engine/data/JsonText.h"

#include <cstring>

#include "platform/engine/data/QuickJsonReader.h"
#include "platform/engine/data/TextScan.h"

namespace dune {
namespace {

// Builds the value as nlohmann's own DOM reader does, counting depth as it goes. With a sink, the
// top-level object's values go to it as each completes, and the elements of the arrays it streams
// are built one at a time in a value of their own.
class LimitedDomReader {
public:
    LimitedDomReader(Json& root, int maxDepth, JsonTopLevelSink* sink = nullptr) : root_(root), maxDepth_(maxDepth), sink_(sink) {}

    // What a reader that stopped part way handed to its sink: a second reading of the same text
    // answers the same questions the same way and hands over only what comes after.
    struct Handed {
        size_t values = 0;
        std::vector<bool> streamed;
    };
    const Handed& handed() const { return handed_; }
    void replayAfter(Handed before) { replay_ = std::move(before); }

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
    bool number_float(Json::number_float_t v, const std::string&) { return value(v); }
    bool string(std::string& v) { return value(std::move(v)); }
    bool binary(Json::binary_t& v) { return value(std::move(v)); }
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& k) {
        auto& object = stack_.back()->get_ref<Json::object_t&>();
        auto it = object.emplace(std::move(k), nullptr).first;  // a repeated key: the last one wins
        keys_.back() = &it->first;
        slot_ = &it->second;
        if (stack_.size() == 1) topSlot_ = slot_;
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without the tag.
        if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string::npos) what = what.substr(what.find("] ") + 2);
        throw JsonTextError(what, places());
    }

private:
    // Inside a streamed array: its element is built apart, not in the array.
    bool inStream() const { return streaming_ && stack_.size() == 2; }
    template <class V>
    Json* place(V&& v) {
        if (stack_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        if (inStream()) {
            element_ = Json(std::forward<V>(v));
            return &element_;
        }
        if (stack_.back()->is_array()) return &stack_.back()->emplace_back(std::forward<V>(v));
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }
    template <class V>
    bool value(V&& v) {
        place(std::forward<V>(v));
        completed();
        return true;
    }
    bool open(Json::value_t kind) {
        if (static_cast<int>(stack_.size()) >= maxDepth_)
            throw JsonTextError("nested deeper than " + std::to_string(maxDepth_) + " levels of arrays and objects", places());
        const bool stream = sink_ && stack_.size() == 1 && root_.is_object() && kind == Json::value_t::array && streams(*keys_[0]);
        stack_.push_back(place(kind));
        keys_.emplace_back();
        if (stream) streaming_ = true;
        return true;
    }
    bool close() {
        stack_.pop_back();
        keys_.pop_back();
        completed();
        return true;
    }
    bool streams(const std::string& key) {
        const size_t asked = handed_.streamed.size();
        const bool yes = asked < replay_.streamed.size() ? replay_.streamed[asked] : sink_->streamElements(key);
        handed_.streamed.push_back(yes);
        return yes;
    }
    // A value has just been read whole: an element of a streamed array, or a top-level value.
    void completed() {
        if (!sink_) return;
        if (inStream()) {
            if (handed_.values++ >= replay_.values) sink_->element(*keys_[0], element_);
            element_ = Json();
        } else if (stack_.size() == 1 && root_.is_object()) {
            streaming_ = false;
            if (handed_.values++ >= replay_.values) sink_->value(*keys_[0], *topSlot_);
        }
    }
    std::vector<JsonPlace> places() const {
        std::vector<JsonPlace> out;
        for (size_t i = 0; i < stack_.size(); ++i) {
            const Json& j = *stack_[i];
            if (!j.is_object()) continue;
            JsonPlace p;
            if (auto it = j.find("name"); it != j.end() && it->is_string()) p.name = it->get<std::string>();
            if (auto it = j.find("type"); it != j.end() && it->is_string()) p.type = it->get<std::string>();
            if (keys_[i]) p.key = *keys_[i];
            out.push_back(std::move(p));
        }
        return out;
    }

    Json& root_;
    int maxDepth_;
    JsonTopLevelSink* sink_;
    std::vector<Json*> stack_;
    std::vector<const std::string*> keys_;
    Json* slot_ = nullptr;
    Json* topSlot_ = nullptr;
    bool streaming_ = false;
    Json element_;
    Handed handed_, replay_;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Past a string's closing quote, from just after its opening one; npos if it never closes.
size_t skipString(std::string_view t, size_t i) {
    while (i < t.size()) {
        const void* q = std::memchr(t.data() + i, '"', t.size() - i);
        if (!q) return std::string_view::npos;
        const size_t at = static_cast<size_t>(static_cast<const char*>(q) - t.data());
        size_t backslashes = 0;
        while (at - backslashes > i && t[at - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return at + 1;
        i = at + 1;
    }
    return std::string_view::npos;
}

// The characters that matter while a value is skipped: quotes, brackets and commas.
struct StructuralChars {
    bool is[256] = {};
    StructuralChars() {
        for (unsigned char c : std::string_view("\"{}[],")) is[c] = true;
    }
};

// The quick reader first; what it leaves (bad JSON above all) is read again by nlohmann's, whose
// messages the errors keep, going on from where the quick one stopped as far as the sink sees.
Json readJson(std::string_view text, int maxDepth, JsonTopLevelSink* sink) {
    Json root;
    LimitedDomReader quick(root, maxDepth, sink);
    if (QuickJsonReader<LimitedDomReader>(text, quick).read()) return root;
    Json again;
    LimitedDomReader full(again, maxDepth, sink);
    full.replayAfter(quick.handed());
    Json::sax_parse(text.begin(), text.end(), &full);
    return again;
}

}  // namespace

Json parseJsonText(std::string_view text, int maxDepth) { return readJson(text, maxDepth, nullptr); }

Json parseJsonText(std::string_view text, JsonTopLevelSink& sink, int maxDepth) { return readJson(text, maxDepth, &sink); }

std::optional<std::vector<std::string>> jsonTopLevelKeys(std::string_view t) {
    size_t i = t.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // the reader skips a byte-order mark too
    auto skipSpace = [&] {
        while (i < t.size() && isSpace(t[i])) ++i;
    };
    skipSpace();
    if (i >= t.size() || t[i] != '{') return std::nullopt;
    ++i;
    std::vector<std::string> keys;
    skipSpace();
    if (i < t.size() && t[i] == '}') return keys;
    while (true) {
        skipSpace();
        if (i >= t.size() || t[i] != '"') return std::nullopt;
        const size_t end = skipString(t, i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view key = t.substr(i + 1, end - i - 2);
        if (key.find('\\') != std::string_view::npos) return std::nullopt;
        keys.emplace_back(key);
        i = end;
        skipSpace();
        if (i >= t.size() || t[i] != ':') return std::nullopt;
        ++i;
        // The value: strings and brackets are skipped whole, anything else up to the next comma or
        // brace; its own faults are the reader's to find.
        skipSpace();
        if (i < t.size() && (t[i] == '{' || t[i] == '[')) {
            const char* past = textscan::pastContainer(t.data() + i, t.data() + t.size());
            if (!past) return std::nullopt;
            i = static_cast<size_t>(past - t.data());
        }
        static const StructuralChars structural;
        int depth = 0;
        for (; i < t.size(); ++i) {
            while (i < t.size() && !structural.is[static_cast<unsigned char>(t[i])]) ++i;
            if (i >= t.size()) break;
            const char c = t[i];
            if (c == '"') {
                i = skipString(t, i + 1);
                if (i == std::string_view::npos) return std::nullopt;
                --i;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0) break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        if (i >= t.size()) return std::nullopt;
        if (t[i] == '}') return keys;
        if (t[i] != ',') return std::nullopt;
        ++i;
    }
}

std::string jsonExcerpt(const Json& j, size_t max) {
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > max) s = s.substr(0, max) + "...";
    return s;
}

}  // namespace dune
