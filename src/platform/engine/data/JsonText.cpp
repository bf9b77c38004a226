#include "platform/engine/data/JsonText.h"

namespace dune {
namespace {

// Builds the value as nlohmann's own DOM reader does, counting depth as it goes.
class LimitedDomReader {
public:
    LimitedDomReader(Json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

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
    template <class V>
    Json* place(V&& v) {
        if (stack_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        if (stack_.back()->is_array()) return &stack_.back()->emplace_back(std::forward<V>(v));
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }
    template <class V>
    bool value(V&& v) {
        place(std::forward<V>(v));
        return true;
    }
    bool open(Json::value_t kind) {
        if (static_cast<int>(stack_.size()) >= maxDepth_)
            throw JsonTextError("nested deeper than " + std::to_string(maxDepth_) + " levels of arrays and objects", places());
        stack_.push_back(place(kind));
        keys_.emplace_back();
        return true;
    }
    bool close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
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
    std::vector<Json*> stack_;
    std::vector<const std::string*> keys_;
    Json* slot_ = nullptr;
};

}  // namespace

Json parseJsonText(std::string_view text, int maxDepth) {
    Json root;
    LimitedDomReader reader(root, maxDepth);
    Json::sax_parse(text.begin(), text.end(), &reader);
    return root;
}

std::string jsonExcerpt(const Json& j, size_t max) {
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > max) s = s.substr(0, max) + "...";
    return s;
}

}  // namespace dune
