#include "platform/engine/data/SceneLoader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/engine/core/Layers.h"
#include "platform/engine/data/Registry.h"

namespace dune {
namespace fs = std::filesystem;

namespace {

// A failure with its place: file, object, component, field.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Where {
    std::string file, object, component, field;
    std::string str() const {
        std::string s = file;
        if (!object.empty()) s += ": object \"" + object + "\"";
        if (!component.empty()) s += ": component \"" + component + "\"";
        if (!field.empty()) s += ": field \"" + field + "\"";
        return s;
    }
};

const std::set<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                           "components", "children", "include", "comment"};

class Loader : public LoadContext {
public:
    Loader(Engine& engine, fs::path root) : engine_(engine), root_(std::move(root)) {}

    void loadSceneFile(const fs::path& file) {
        Json doc = parseFile(file);
        std::string fname = rel(file);
        if (!doc.is_object()) throw LoadError(fname + ": expected a JSON object at the top level");
        for (auto& [key, v] : doc.items())
            if (key != "include" && key != "templates" && key != "objects" && key != "comment")
                throw LoadError(fname + ": unknown key \"" + key + "\" (expected include, templates, objects)");
        if (doc.contains("include")) {
            const Json& inc = doc["include"];
            if (!inc.is_array()) throw LoadError(fname + ": \"include\" must be a list of files");
            for (auto& f : inc) {
                if (!f.is_string()) throw LoadError(fname + ": \"include\" entries must be file names");
                loadSceneFile(resolve(f.get<std::string>(), fname));
            }
        }
        readTemplates(doc, fname);
        if (doc.contains("objects")) {
            if (!doc["objects"].is_array()) throw LoadError(fname + ": \"objects\" must be a list");
            for (auto& o : doc["objects"]) readObject(o, nullptr, false, fname);
        }
    }

    void resolveAll() {
        for (auto& d : deferred_) {
            current_ = d.object;
            try {
                d.fn();
            } catch (const std::exception& e) {
                throw LoadError(d.where.str() + ": " + e.what());
            }
        }
        current_ = nullptr;
    }

    // LoadContext
    void later(std::function<void()> fn) override { deferred_.push_back({std::move(fn), where_, currentObject_}); }

    SceneObject* findObject(const std::string& ref) override {
        if (ref.rfind("./", 0) == 0 && current_) return current_->findPath(ref.substr(2));
        // Inside a template, names and paths resolve within the template first, so that a
        // spawned copy's references point at its own parts.
        if (current_ && current_->isTemplate()) {
            SceneObject* top = current_;
            while (top->parent()) top = top->parent();
            if (auto* o = ref.find('/') != std::string::npos ? pathFrom(top, ref) : (top->name() == ref ? top : findIn(top, ref)))
                return o;
        }
        if (ref.find('/') != std::string::npos) {
            for (auto* r : roots_)
                if (auto* o = pathFrom(r, ref)) return o;
            return nullptr;
        }
        SceneObject* found = nullptr;
        int count = 0;
        for (auto* o : all_)
            if (!o->isTemplate() && o->name() == ref) {
                if (!found) found = o;
                ++count;
            }
        if (count > 1) throw std::runtime_error("the name \"" + ref + "\" is shared by " + std::to_string(count) +
                                                " objects; write its path (\"Parent/" + ref + "\")");
        return found;
    }

    SceneObject* findTemplate(const std::string& ref) override {
        size_t slash = ref.find('/');
        std::string head = ref.substr(0, slash);
        auto it = templates_.find(head);
        if (it == templates_.end()) return nullptr;
        return slash == std::string::npos ? it->second : it->second->findPath(ref.substr(slash + 1));
    }

private:
    struct Deferred {
        std::function<void()> fn;
        Where where;
        SceneObject* object;
    };

    static SceneObject* pathFrom(SceneObject* root, const std::string& path) {
        size_t slash = path.find('/');
        if (path.substr(0, slash) != root->name()) return nullptr;
        return slash == std::string::npos ? root : root->findPath(path.substr(slash + 1));
    }
    static SceneObject* findIn(SceneObject* o, const std::string& name) {
        for (auto* c : o->children()) {
            if (c->name() == name) return c;
            if (auto* f = findIn(c, name)) return f;
        }
        return nullptr;
    }

    std::string rel(const fs::path& file) const {
        std::error_code ec;
        auto r = fs::relative(file, root_, ec);
        return ec || r.empty() ? file.string() : r.string();
    }

    fs::path resolve(const std::string& name, const std::string& from) const {
        fs::path p = root_ / name;
        if (!fs::exists(p)) throw LoadError(from + ": included file \"" + name + "\" not found under " + root_.string());
        return p;
    }

    Json parseFile(const fs::path& file) {
        std::ifstream in(file);
        if (!in) throw LoadError(rel(file) + ": cannot be read");
        std::stringstream ss;
        ss << in.rdbuf();
        try {
            return Json::parse(ss.str());
        } catch (const Json::parse_error& e) {
            throw LoadError(rel(file) + ": bad JSON: " + e.what());
        }
    }

    void readTemplates(const Json& doc, const std::string& fname) {
        if (!doc.contains("templates")) return;
        if (!doc["templates"].is_array()) throw LoadError(fname + ": \"templates\" must be a list");
        for (auto& t : doc["templates"]) readObject(t, nullptr, true, fname);
    }

    void readObject(const Json& j, SceneObject* parent, bool asTemplate, const std::string& fname) {
        if (!j.is_object()) throw LoadError(fname + ": an object entry must be a JSON object, got " + j.dump(-1).substr(0, 60));
        if (j.contains("include")) {
            readInclude(j, parent, asTemplate, fname);
            return;
        }
        std::string name = j.value("name", "");
        std::string where = parent ? parent->path() + "/" + name : name;
        if (name.empty() || !j["name"].is_string()) throw LoadError(fname + ": an object without a \"name\" (under \"" + (parent ? parent->path() : "") + "\")");
        if (asTemplate && !parent) {
            if (templates_.count(name)) {
                if (includedTemplateFiles_.count(fname)) return;  // the same file's template, included twice
                throw LoadError(fname + ": object \"" + name + "\": a template of this name exists already");
            }
        }
        SceneObject* o = asTemplate && !parent ? engine_.createTemplate(name) : engine_.createObject(name, parent);
        all_.push_back(o);
        if (!parent && !asTemplate) roots_.push_back(o);
        if (asTemplate && !parent) templates_[name] = o;
        applyObjectKeys(*o, j, fname);
        readComponents(*o, j, fname);
        if (j.contains("children")) {
            if (!j["children"].is_array()) throw LoadError(Where{fname, o->path()}.str() + ": \"children\" must be a list");
            for (auto& c : j["children"]) readObject(c, o, asTemplate, fname);
        }
    }

    void readInclude(const Json& j, SceneObject* parent, bool asTemplate, const std::string& fname) {
        if (!j["include"].is_string()) throw LoadError(fname + ": \"include\" must name a file");
        fs::path file = resolve(j["include"].get<std::string>(), fname);
        std::string incName = rel(file);
        Json doc = parseFile(file);
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            throw LoadError(incName + ": an included file needs an \"objects\" list");
        if (!includedTemplateFiles_.count(incName)) {
            readTemplates(doc, incName);
            includedTemplateFiles_.insert(incName);
        }
        const Json& objs = doc["objects"];
        bool overrides = j.size() > 1;
        if (overrides && objs.size() != 1)
            throw LoadError(fname + ": include of \"" + incName + "\" overrides keys but the file holds " + std::to_string(objs.size()) + " objects");
        for (auto& o : objs) {
            if (!overrides) {
                readObject(o, parent, asTemplate, incName);
                continue;
            }
            Json merged = o;
            for (auto& [k, v] : j.items()) {
                if (k == "include") continue;
                if (k == "set") {
                    setIncludedFields(merged, v, fname, incName);
                    continue;
                }
                if (k == "components" || k == "children") {
                    if (!merged.contains(k)) merged[k] = Json::array();
                    for (auto& e : v) merged[k].push_back(e);
                } else {
                    merged[k] = v;
                }
            }
            readObject(merged, parent, asTemplate, incName);
        }
    }

    // "set": {"Type": {"field": value}}: fields of components the included root already carries
    // (a car template's controller wired to this scene's buttons).
    static void setIncludedFields(Json& merged, const Json& set, const std::string& fname, const std::string& incName) {
        if (!set.is_object()) throw LoadError(fname + ": \"set\" on the include of \"" + incName + "\" must map component types to fields");
        for (auto& [type, fields] : set.items()) {
            if (!fields.is_object())
                throw LoadError(fname + ": \"set\" on the include of \"" + incName + "\": the fields of " + type + " must be an object");
            Json* target = nullptr;
            if (merged.contains("components") && merged["components"].is_array())
                for (auto& c : merged["components"])
                    if (c.is_object() && c.value("type", "") == type) {
                        target = &c;
                        break;
                    }
            if (!target)
                throw LoadError(fname + ": \"set\" on the include of \"" + incName + "\" names component " + type +
                                ", which the included object does not carry");
            for (auto& [field, value] : fields.items()) (*target)[field] = value;
        }
    }

    void applyObjectKeys(SceneObject& o, const Json& j, const std::string& fname) {
        Where w{fname, o.path()};
        for (auto& [key, v] : j.items())
            if (!kObjectKeys.count(key)) throw LoadError(w.str() + ": unknown key \"" + key + "\"");
        try {
            if (j.contains("tag")) {
                w.field = "tag";
                if (!j["tag"].is_string()) codec::fail("a string", j["tag"]);
                o.setTag(j["tag"]);
            }
            if (j.contains("layer")) {
                w.field = "layer";
                if (!j["layer"].is_string()) codec::fail("a layer name", j["layer"]);
                int layer = Layers::nameToLayer(j["layer"].get<std::string>());
                if (layer < 0) throw FieldError("too many layers");
                o.setLayer(layer);
            }
            if (j.contains("active")) {
                w.field = "active";
                if (!j["active"].is_boolean()) codec::fail("true or false", j["active"]);
                o.setActive(j["active"].get<bool>());
            }
            if (j.contains("position")) {
                w.field = "position";
                o.setLocalPosition(codec::vec3(j["position"]));
            }
            if (j.contains("rotation")) {
                w.field = "rotation";
                o.setLocalRotation(quatFromEulerDegrees(codec::vec3(j["rotation"])));
            }
            if (j.contains("scale")) {
                w.field = "scale";
                o.setLocalScale(j["scale"].is_number() ? Vec3(codec::number(j["scale"])) : codec::vec3(j["scale"]));
            }
        } catch (const FieldError& e) {
            throw LoadError(w.str() + ": " + e.what());
        }
    }

    void readComponents(SceneObject& o, const Json& j, const std::string& fname) {
        if (!j.contains("components")) return;
        Where w{fname, o.path()};
        if (!j["components"].is_array()) throw LoadError(w.str() + ": \"components\" must be a list");
        for (auto& cj : j["components"]) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                throw LoadError(w.str() + ": a component entry needs a \"type\"");
            std::string typeName = cj["type"];
            w.component = typeName;
            w.field.clear();
            const ComponentType* type = Registry::global().find(typeName);
            if (!type) throw LoadError(w.str() + ": unknown component type");
            std::unique_ptr<Component> c = type->create();
            Component* raw = c.get();
            for (auto& [key, v] : cj.items()) {
                if (key == "type" || key == "comment") continue;
                w.field = key;
                if (key == "enabled") {
                    if (!v.is_boolean()) throw LoadError(w.str() + ": expected true or false, got " + v.dump());
                    raw->setEnabled(v.get<bool>());
                    continue;
                }
                const FieldInfo* f = type->field(key);
                if (!f) throw LoadError(w.str() + ": unknown field of " + typeName);
                where_ = w;
                currentObject_ = &o;
                try {
                    f->read(*raw, v, *this);
                } catch (const std::exception& e) {
                    throw LoadError(w.str() + ": " + e.what());
                }
            }
            o.attach(std::move(c));
        }
    }

    Engine& engine_;
    fs::path root_;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> all_;
    std::map<std::string, SceneObject*> templates_;
    std::set<std::string> includedTemplateFiles_;
    std::vector<Deferred> deferred_;
    Where where_;
    SceneObject* currentObject_ = nullptr;
    SceneObject* current_ = nullptr;
};

}  // namespace

SceneFiles::SceneFiles(fs::path dataRoot) : root_(std::move(dataRoot)) {}

fs::path SceneFiles::sceneFile(const std::string& name) const { return root_ / "scenes" / (name + ".json"); }

bool SceneFiles::has(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
    std::error_code ec;
    return fs::is_regular_file(sceneFile(name), ec);
}

std::vector<std::string> SceneFiles::sceneNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(root_ / "scenes", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool SceneFiles::build(Engine& engine, const std::string& name, std::string& error) {
    Loader loader(engine, root_);
    try {
        loader.loadSceneFile(sceneFile(name));
        loader.resolveAll();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace dune
