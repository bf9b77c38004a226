#pragma once
// Builds one scene from its file and the files it includes (the format is described in
// SceneLoader.h). Every error names the file, and where it can the object, component and field.
#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/data/DataFileReader.h"
#include "platform/engine/data/LoadContext.h"

namespace dune {

class Engine;
class SceneObject;
using Json = nlohmann::json;

// A failure with its place; what() is the whole message.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The place of an error: file, object path, component type, field.
struct LoadWhere {
    std::string file, object, component, field;
    std::string str() const;
};

// What an including entry overrides of the one object it includes (its keys, the components and
// children it adds, the fields it sets): errors there belong to the file that holds the include.
struct IncludeOverride {
    const std::string* file = nullptr;
    std::set<std::string> keys;
    size_t firstAddedComponent = SIZE_MAX;
    size_t firstAddedChild = SIZE_MAX;
    std::map<std::string, std::set<std::string>> setFields;  // by component type
};

// Where the keys of one object entry come from: the file that holds the entry, except what an
// include overrides. The strings live as long as the loader.
struct EntrySource {
    const std::string* file;
    const IncludeOverride* override = nullptr;

    const std::string& fileOfKey(const std::string& key) const;
    const std::string& fileOfField(size_t component, const std::string& type, const std::string& field) const;
    const std::string& fileOfChild(size_t child) const;
};

class SceneFileLoader : public LoadContext {
public:
    // Names of the files read are added to `filesRead` (relative to the folder) when given.
    SceneFileLoader(Engine& engine, const DataFileReader& folder, std::set<std::string>* filesRead = nullptr);
    ~SceneFileLoader() override;

    // Reads a scene file (or a file included at the top of one): its includes, templates and
    // objects. Throws LoadError.
    void loadSceneFile(const std::filesystem::path& file);
    // Wires the references once every object exists. Throws LoadError.
    void resolveAll();

    // LoadContext
    void later(std::function<void()> fn) override;
    SceneObject* findObject(const std::string& ref) override;
    SceneObject* findTemplate(const std::string& ref) override;

private:
    // The field being read, for errors found when its references resolve.
    struct FieldPlace {
        const std::string* file = nullptr;
        SceneObject* object = nullptr;
        const std::string* component = nullptr;
        const std::string* field = nullptr;
        LoadWhere where() const;
    };
    struct Deferred {
        std::function<void()> fn;
        FieldPlace place;
    };
    struct Named {
        SceneObject* first = nullptr;
        int count = 0;
        SceneObject* firstRoot = nullptr;
        int roots = 0;
    };

    // The parsed file; `name` comes back as a string that lives as long as the loader. A file
    // included by objects is parsed once per load; a file read at the top of a scene is released
    // once its objects are built.
    const Json& document(const std::filesystem::path& file, const std::string*& name);
    void enter(const std::string& file, const std::string& from);
    void leave() { chain_.pop_back(); }
    void readTemplates(const Json& doc, const std::string& fname);
    void readObject(const Json& j, SceneObject* parent, bool asTemplate, const EntrySource& src);
    void readInclude(const Json& j, SceneObject* parent, bool asTemplate, const std::string& fname);
    void readOverridden(const Json& entry, const Json& included, SceneObject* parent, bool asTemplate, const std::string& fname,
                        const std::string& incName);
    void applyObjectKeys(SceneObject& o, const Json* keys[], const EntrySource& src);
    void readComponents(SceneObject& o, const Json& list, const EntrySource& src);
    void index(SceneObject* o, bool root);

    Engine& engine_;
    const DataFileReader& folder_;
    std::set<std::string>* filesRead_;
    std::vector<std::string> chain_;  // the files being read, the scene file first
    std::map<std::string, std::unique_ptr<Json>> documents_;
    std::unordered_map<std::string, Named> byName_;  // objects of the hierarchy
    std::vector<SceneObject*> roots_;
    std::map<std::string, SceneObject*> templates_;
    std::set<std::string> includedTemplateFiles_;
    std::vector<Deferred> deferred_;
    FieldPlace reading_;
    SceneObject* current_ = nullptr;
};

}  // namespace dune
