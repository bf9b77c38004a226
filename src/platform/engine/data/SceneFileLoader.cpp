#include "platform/engine/data/SceneFileLoader.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Layers.h"
#include "platform/engine/data/JsonText.h"
#include "platform/engine/data/Registry.h"

namespace dune {
namespace fs = std::filesystem;

namespace {

const std::set<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                           "components", "children", "include", "comment"};

// A long object path, as errors show it: its first and last parts.
std::string shortPath(const std::vector<std::string>& parts) {
    std::string s;
    auto add = [&s](const std::string& p) { s += (s.empty() ? "" : "/") + p; };
    if (parts.size() <= 8) {
        for (auto& p : parts) add(p);
        return s;
    }
    for (size_t i = 0; i < 3; ++i) add(parts[i]);
    add("...");
    for (size_t i = parts.size() - 3; i < parts.size(); ++i) add(parts[i]);
    return s + " (" + std::to_string(parts.size()) + " levels)";
}

// The place a reader stopped in a file, in scene terms.
LoadWhere placeOf(const std::string& file, const std::vector<JsonPlace>& open) {
    LoadWhere w{file, {}, {}, {}};
    std::vector<std::string> path;
    for (const JsonPlace& p : open) {
        if (!w.component.empty()) break;  // deeper levels are inside a field's value
        if (!p.type.empty()) {
            w.component = p.type;
            w.field = p.key;
        } else if (!p.name.empty()) {
            path.push_back(p.name);
        }
    }
    w.object = shortPath(path);
    return w;
}

std::string nameOf(const Json& entry) {
    auto it = entry.find("name");
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string typeOf(const Json& component) {
    auto it = component.find("type");
    return it != component.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string LoadWhere::str() const {
    std::string s = file;
    if (!object.empty()) s += ": object \"" + object + "\"";
    if (!component.empty()) s += ": component \"" + component + "\"";
    if (!field.empty()) s += ": field \"" + field + "\"";
    return s;
}

const std::string& EntrySource::fileOfKey(const std::string& key) const {
    return overriddenKeys.count(key) ? overrideFile : file;
}

const std::string& EntrySource::fileOfField(size_t component, const std::string& type, const std::string& field) const {
    if (component >= firstAddedComponent) return overrideFile;
    auto it = setFields.find(type);
    return it != setFields.end() && it->second.count(field) ? overrideFile : file;
}

const std::string& EntrySource::fileOfChild(size_t child) const { return child >= firstAddedChild ? overrideFile : file; }

SceneFileLoader::SceneFileLoader(Engine& engine, const DataFolder& folder, std::set<std::string>* filesRead)
    : engine_(engine), folder_(folder), filesRead_(filesRead) {}

SceneFileLoader::~SceneFileLoader() = default;

const Json& SceneFileLoader::document(const fs::path& file, const std::string& name) {
    auto it = documents_.find(name);
    if (it != documents_.end()) return *it->second;
    std::string text;
    try {
        text = folder_.read(file);
    } catch (const DataFileError& e) {
        throw LoadError(e.what());
    }
    auto doc = std::make_unique<Json>();
    try {
        *doc = parseJsonText(text);
    } catch (const JsonTextError& e) {
        throw LoadError(placeOf(name, e.open).str() + ": bad JSON: " + e.what());
    }
    if (filesRead_) filesRead_->insert(name);
    return *documents_.emplace(name, std::move(doc)).first->second;
}

// A file that is being read already, included again from inside itself, would never end.
void SceneFileLoader::enter(const std::string& file, const std::string& from) {
    if (std::find(chain_.begin(), chain_.end(), file) != chain_.end()) {
        std::string chain;
        auto start = std::find(chain_.begin(), chain_.end(), file);
        for (auto it = start; it != chain_.end(); ++it) chain += *it + " -> ";
        throw LoadError(from + ": include cycle: " + chain + file);
    }
    chain_.push_back(file);
}

void SceneFileLoader::loadSceneFile(const fs::path& file) {
    const std::string fname = folder_.label(file);
    enter(fname, chain_.empty() ? fname : chain_.back());
    const Json& doc = document(file, fname);
    if (!doc.is_object()) throw LoadError(fname + ": expected a JSON object at the top level");
    for (auto& [key, v] : doc.items())
        if (key != "include" && key != "templates" && key != "objects" && key != "comment")
            throw LoadError(fname + ": unknown key \"" + key + "\" (expected include, templates, objects)");
    if (auto inc = doc.find("include"); inc != doc.end()) {
        if (!inc->is_array()) throw LoadError(fname + ": \"include\" must be a list of files");
        for (auto& f : *inc) {
            if (!f.is_string()) throw LoadError(fname + ": \"include\" entries must be file names, got " + jsonExcerpt(f));
            try {
                loadSceneFile(folder_.resolve(f.get<std::string>(), fname));
            } catch (const DataFileError& e) {
                throw LoadError(e.what());
            }
        }
    }
    readTemplates(doc, fname);
    if (auto objs = doc.find("objects"); objs != doc.end()) {
        if (!objs->is_array()) throw LoadError(fname + ": \"objects\" must be a list");
        for (auto& o : *objs) readObject(o, nullptr, false, EntrySource{fname});
    }
    leave();
}

void SceneFileLoader::resolveAll() {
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

void SceneFileLoader::later(std::function<void()> fn) { deferred_.push_back({std::move(fn), where_, currentObject_}); }

namespace {

SceneObject* findIn(SceneObject* o, const std::string& name) {
    for (auto* c : o->children()) {
        if (c->name() == name) return c;
        if (auto* f = findIn(c, name)) return f;
    }
    return nullptr;
}

SceneObject* pathFrom(SceneObject* root, const std::string& path) {
    size_t slash = path.find('/');
    if (path.compare(0, slash, root->name()) != 0) return nullptr;
    return slash == std::string::npos ? root : root->findPath(std::string_view(path).substr(slash + 1));
}

}  // namespace

SceneObject* SceneFileLoader::findObject(const std::string& ref) {
    if (ref.rfind("./", 0) == 0 && current_) return current_->findPath(std::string_view(ref).substr(2));
    // Inside a template, names and paths resolve within the template first, so that a spawned
    // copy's references point at its own parts.
    if (current_ && current_->isTemplate()) {
        SceneObject* top = current_;
        while (top->parent()) top = top->parent();
        if (auto* o = ref.find('/') != std::string::npos ? pathFrom(top, ref) : (top->name() == ref ? top : findIn(top, ref)))
            return o;
    }
    size_t slash = ref.find('/');
    if (slash != std::string::npos) {
        auto it = rootsByName_.find(ref.substr(0, slash));
        if (it == rootsByName_.end()) return nullptr;
        for (SceneObject* r : it->second)
            if (auto* o = r->findPath(std::string_view(ref).substr(slash + 1))) return o;
        return nullptr;
    }
    auto it = byName_.find(ref);
    if (it == byName_.end()) return nullptr;
    if (it->second.count > 1)
        throw std::runtime_error("the name \"" + ref + "\" is shared by " + std::to_string(it->second.count) +
                                 " objects; write its path (\"Parent/" + ref + "\")");
    return it->second.first;
}

SceneObject* SceneFileLoader::findTemplate(const std::string& ref) {
    size_t slash = ref.find('/');
    auto it = templates_.find(ref.substr(0, slash));
    if (it == templates_.end()) return nullptr;
    return slash == std::string::npos ? it->second : it->second->findPath(std::string_view(ref).substr(slash + 1));
}

void SceneFileLoader::index(SceneObject* o, bool root) {
    Named& n = byName_[o->name()];
    if (!n.first) n.first = o;
    ++n.count;
    if (root) rootsByName_[o->name()].push_back(o);
}

void SceneFileLoader::readTemplates(const Json& doc, const std::string& fname) {
    auto t = doc.find("templates");
    if (t == doc.end()) return;
    if (!t->is_array()) throw LoadError(fname + ": \"templates\" must be a list");
    for (auto& e : *t) readObject(e, nullptr, true, EntrySource{fname});
}

void SceneFileLoader::readObject(const Json& j, SceneObject* parent, bool asTemplate, const EntrySource& src) {
    const std::string& fname = src.file;
    if (!j.is_object()) throw LoadError(fname + ": an object entry must be a JSON object, got " + jsonExcerpt(j, 60));
    if (j.contains("include")) {
        readInclude(j, parent, asTemplate, fname);
        return;
    }
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
        throw LoadError(src.fileOfKey("name") + ": an object without a \"name\" (under \"" + (parent ? parent->path() : "") + "\")");
    const std::string name = nameIt->get<std::string>();
    if (asTemplate && !parent && templates_.count(name)) {
        if (includedTemplateFiles_.count(fname)) return;  // the same file's template, included twice
        throw LoadError(fname + ": object \"" + name + "\": a template of this name exists already");
    }
    SceneObject* o = asTemplate && !parent ? engine_.createTemplate(name) : engine_.createObject(name, parent);
    if (asTemplate && !parent) templates_[name] = o;
    if (!asTemplate) index(o, parent == nullptr);
    applyObjectKeys(*o, j, src);
    readComponents(*o, j, src);
    if (auto children = j.find("children"); children != j.end()) {
        if (!children->is_array()) throw LoadError(LoadWhere{src.fileOfKey("children"), o->path()}.str() + ": \"children\" must be a list");
        for (size_t i = 0; i < children->size(); ++i) readObject((*children)[i], o, asTemplate, EntrySource{src.fileOfChild(i)});
    }
}

void SceneFileLoader::readInclude(const Json& j, SceneObject* parent, bool asTemplate, const std::string& fname) {
    const Json& inc = j["include"];
    if (!inc.is_string()) throw LoadError(fname + ": \"include\" must name a file, got " + jsonExcerpt(inc));
    fs::path file;
    try {
        file = folder_.resolve(inc.get<std::string>(), fname);
    } catch (const DataFileError& e) {
        throw LoadError(e.what());
    }
    const std::string incName = folder_.label(file);
    enter(incName, fname);
    const Json& doc = document(file, incName);
    if (!doc.is_object()) throw LoadError(incName + ": expected a JSON object at the top level");
    for (auto& [key, v] : doc.items()) {
        if (key == "include")
            throw LoadError(incName + ": \"include\" at the top of a file that an object includes (from " + fname +
                            "); include those files from the scene instead");
        if (key != "templates" && key != "objects" && key != "comment")
            throw LoadError(incName + ": unknown key \"" + key + "\" (expected templates, objects)");
    }
    auto objsIt = doc.find("objects");
    if (objsIt == doc.end() || !objsIt->is_array()) throw LoadError(incName + ": an included file needs an \"objects\" list");
    if (!includedTemplateFiles_.count(incName)) {
        readTemplates(doc, incName);
        includedTemplateFiles_.insert(incName);
    }
    const Json& objs = *objsIt;
    const bool overrides = j.size() > 1;
    if (overrides && objs.size() != 1)
        throw LoadError(fname + ": include of \"" + incName + "\" overrides keys but the file holds " + std::to_string(objs.size()) + " objects");
    for (auto& o : objs) {
        if (!overrides) {
            readObject(o, parent, asTemplate, EntrySource{incName});
            continue;
        }
        if (!o.is_object()) throw LoadError(incName + ": an object entry must be a JSON object, got " + jsonExcerpt(o, 60));
        Json merged = o;
        EntrySource src{incName, fname};
        for (auto& [k, v] : j.items()) {
            if (k == "include") continue;
            if (k == "set") {
                if (!v.is_object())
                    throw LoadError(fname + ": \"set\" on the include of \"" + incName + "\" must map component types to fields");
                for (auto& [type, fields] : v.items()) {
                    if (!fields.is_object())
                        throw LoadError(fname + ": \"set\" on the include of \"" + incName + "\": the fields of " + type + " must be an object");
                    Json* target = nullptr;
                    if (auto cs = merged.find("components"); cs != merged.end() && cs->is_array())
                        for (auto& c : *cs)
                            if (c.is_object() && typeOf(c) == type) {
                                target = &c;
                                break;
                            }
                    if (!target)
                        throw LoadError(fname + ": \"set\" on the include of \"" + incName + "\" names component " + type +
                                        ", which the included object does not carry");
                    for (auto& [field, value] : fields.items()) {
                        (*target)[field] = value;
                        src.setFields[type].insert(field);
                    }
                }
                continue;
            }
            if (k == "components" || k == "children") {
                if (!v.is_array()) throw LoadError(LoadWhere{fname, nameOf(o)}.str() + ": \"" + k + "\" must be a list");
                Json& list = merged[k];
                if (list.is_null()) list = Json::array();
                if (!list.is_array()) continue;  // the included file's own error, reported when the object is read
                (k == "components" ? src.firstAddedComponent : src.firstAddedChild) = list.size();
                for (auto& e : v) list.push_back(e);
            } else {
                merged[k] = v;
                src.overriddenKeys.insert(k);
            }
        }
        readObject(merged, parent, asTemplate, src);
    }
    leave();
}

void SceneFileLoader::applyObjectKeys(SceneObject& o, const Json& j, const EntrySource& src) {
    for (auto& [key, v] : j.items())
        if (!kObjectKeys.count(key)) throw LoadError(LoadWhere{src.fileOfKey(key), o.path()}.str() + ": unknown key \"" + key + "\"");
    LoadWhere w{src.file, o.path()};
    try {
        auto field = [&](const char* key) -> const Json* {
            auto it = j.find(key);
            if (it == j.end()) return nullptr;
            w.file = src.fileOfKey(key);
            w.field = key;
            return &*it;
        };
        if (const Json* v = field("tag")) {
            if (!v->is_string()) codec::fail("a string", *v);
            o.setTag(v->get<std::string>());
        }
        if (const Json* v = field("layer")) {
            if (!v->is_string()) codec::fail("a layer name", *v);
            int layer = Layers::nameToLayer(v->get<std::string>());
            if (layer < 0) throw FieldError("too many layers");
            o.setLayer(layer);
        }
        if (const Json* v = field("active")) {
            if (!v->is_boolean()) codec::fail("true or false", *v);
            o.setActive(v->get<bool>());
        }
        if (const Json* v = field("position")) o.setLocalPosition(codec::vec3(*v));
        if (const Json* v = field("rotation")) o.setLocalRotation(quatFromEulerDegrees(codec::vec3(*v)));
        if (const Json* v = field("scale")) o.setLocalScale(v->is_number() ? Vec3(codec::number(*v)) : codec::vec3(*v));
    } catch (const FieldError& e) {
        throw LoadError(w.str() + ": " + e.what());
    }
}

void SceneFileLoader::readComponents(SceneObject& o, const Json& j, const EntrySource& src) {
    auto list = j.find("components");
    if (list == j.end()) return;
    LoadWhere w{src.fileOfKey("components"), o.path()};
    if (!list->is_array()) throw LoadError(w.str() + ": \"components\" must be a list");
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& cj = (*list)[i];
        w.file = src.fileOfField(i, "", "");
        w.component.clear();
        w.field.clear();
        const std::string typeName = cj.is_object() ? typeOf(cj) : std::string();
        if (typeName.empty()) throw LoadError(w.str() + ": a component entry needs a \"type\"");
        w.component = typeName;
        const ComponentType* type = Registry::global().find(typeName);
        if (!type) throw LoadError(w.str() + ": unknown component type");
        std::unique_ptr<Component> c = type->create();
        Component* raw = c.get();
        for (auto& [key, v] : cj.items()) {
            if (key == "type" || key == "comment") continue;
            w.file = src.fileOfField(i, typeName, key);
            w.field = key;
            if (key == "enabled") {
                if (!v.is_boolean()) throw LoadError(w.str() + ": expected true or false, got " + jsonExcerpt(v));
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

}  // namespace dune
