#pragma once
// Builds one scene from its file and the files it includes (the format is described in
// SceneLoader.h). Every error names the file, and where it can the object, component and field.
#include <array>
#include <filesystem>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/data/DataFileReader.h"
#include "platform/engine/data/DeferredInclude.h"
#include "platform/engine/data/JsonText.h"
#include "platform/engine/data/LoadContext.h"
#include "platform/engine/data/NameIndex.h"

namespace dune {

class World;
class SceneObject;
struct ComponentType;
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
    SceneFileLoader(World& engine, const DataFileReader& folder, std::shared_ptr<std::set<std::string>> filesRead = nullptr);
    ~SceneFileLoader() override;

    // Reads a scene file (or a file included at the top of one): its includes, templates and
    // objects. Throws LoadError.
    void loadSceneFile(const std::filesystem::path& file);
    // Wires the references once every object exists. Throws LoadError.
    void resolveAll();
    // Builds what an include left for the object's first activation (DeferredInclude.h) into the
    // object, in the scene as it stands: `entry` is the including entry, `from` its file and
    // `chain` the files being read when it was met. Throws LoadError; resolveAll() follows.
    void buildDeferred(SceneObject& object, const Json& entry, const std::string& from, const std::vector<std::string>& chain,
                       std::shared_ptr<DeferredLoads> loads);
    // The key of an including entry that leaves the file to the object's first activation.
    static constexpr const char* kBuildWhenActive = "buildWhenActive";
    // Files of at least this many bytes are built while they are read; smaller ones are read whole
    // first (the reference behaviour, which building while reading must match).
    void setStreamingFrom(std::size_t bytes) { streamFrom_ = bytes; }
    // A small file's tree is small, and finding out whether a file can be built while it is read
    // takes a pass over its text: building while reading pays from about this size on.
    static constexpr std::size_t kStreamFromBytes = 256u << 10;
    // What one scene may build, far above what the shipped scenes do (files inside one another
    // four deep, objects sixteen, about 4,000 objects): past these the data is refused, naming
    // the file, before anything of it is built.
    static constexpr std::size_t kMaxIncludeDepth = 16;    // files including one another
    static constexpr int kMaxHierarchyDepth = 64;          // objects inside one another
    static constexpr std::uint64_t kMaxObjects = 1000000;  // objects and templates of one scene

    // LoadContext
    void later(std::function<void()> fn) override;
    void laterRef(RefResolver resolve, void* slot, std::string_view ref) override;
    SceneObject* findObject(std::string_view ref) override;
    SceneObject* findTemplate(std::string_view ref) override;

private:
    // The field being read, for errors found when its references resolve.
    struct FieldPlace {
        const std::string* file = nullptr;
        SceneObject* object = nullptr;
        const std::string* component = nullptr;
        const std::string* field = nullptr;
        LoadWhere where() const;
    };
    // A reference to wire (`resolve` set: its name is `length` characters at `at` of refText_) or
    // a reader's own closure (`at` indexes closures_).
    struct Deferred {
        RefResolver resolve;
        void* slot;
        std::uint32_t at, length;
        FieldPlace place;
    };

    // A top-level file read with its objects built as they are read; the includes, templates and
    // objects are built in that order whatever order the file writes them in, and a fault found
    // while building waits for the end of the file, so that bad JSON is still the error reported.
    class SceneFileStream : public JsonTopLevelSink {
    public:
        enum Part {
            kInclude,
            kTemplates,
            kObjects,
            kParts
        };
        SceneFileStream(SceneFileLoader& loader, const std::string& file, const std::vector<std::string>& keys);
        bool has(Part p) const { return present_[p]; }
        bool streamElements(const std::string& key) override;
        void element(const std::string& key, Json& element) override;
        void value(const std::string& key, Json& value) override;
        // Throws the first fault found while building, once the whole file has been read.
        void finish();

    private:
        static int partOf(const std::string& key);
        int next() const;
        void buildHeld();
        template <class F>
        void guarded(F&& build);
        struct Held {
            Json value;
            bool has = false;
        };
        SceneFileLoader& loader_;
        const std::string& file_;
        bool present_[kParts] = {};
        bool done_[kParts] = {};
        bool streaming_[kParts] = {};
        Held held_[kParts];
        std::exception_ptr failure_;
    };

    std::string readText(const std::filesystem::path& file) const;
    Json parse(const std::string& label, std::string_view text, JsonTopLevelSink* sink);
    static bool streamable(const std::vector<std::string>& keys);
    // Builds a top-level file's includes, templates and objects from its whole tree.
    void readWholeTree(const Json& doc, const std::string& fname);
    void readTopIncludes(const Json& list, const std::string& fname);
    void readTopList(const Json& list, const std::string& fname, bool asTemplates);
    // The parsed file; `name` comes back as a string that lives as long as the loader. A file
    // included by objects is parsed once per load; a file read at the top of a scene is released
    // once its objects are built.
    const Json& document(const std::filesystem::path& file, const std::string*& name);
    // Parses a file's text and keeps its tree (and that the file was read) for the load.
    const Json& keepTree(const std::string& label, std::string_view text);
    void enter(const std::string& file, const std::string& from);
    // Refuses an include whose objects (its own, and those of the files it includes, as often as
    // it includes them) would take the scene past kMaxObjects; counted on the files' texts (or
    // trees, for what a pass over the text cannot count) before any of them is built.
    void makeRoom(const std::filesystem::path& file, const std::string& from, bool topLevel);
    // The file an include names (DataFileReader::resolve), found once per name. Throws DataFileError.
    const std::filesystem::path& resolve(const std::string& name, const std::string& from);
    std::uint64_t census(const std::filesystem::path& file, bool topLevel, std::vector<std::string>& visiting);
    std::uint64_t censusOfTree(const Json& doc, bool topLevel, const std::string& label, std::vector<std::string>& visiting);
    std::uint64_t censusOfEntry(const Json& entry, const std::string& fname, std::vector<std::string>& visiting);
    // The census of a file that `from` includes, 0 for a name that leads nowhere (the build says why).
    std::uint64_t censusOfInclude(const std::string& name, const std::string& from, bool topLevel, std::vector<std::string>& visiting);
    void countBuilt(const std::string& fname, const std::string& name);
    void leave() { chain_.pop_back(); }
    void readTemplates(const Json& doc, const std::string& fname);
    void readObject(const Json& j, SceneObject* parent, bool asTemplate, const EntrySource& src);
    void readInclude(const Json& j, SceneObject* parent, bool asTemplate, const std::string& fname);
    // An include built when its object is first active: the object now, from the entry's keys.
    void readDeferredInclude(const Json& j, SceneObject* parent, bool asTemplate, const std::string& fname);
    // The tree of a file that an object includes, checked as such; `incName` as for document().
    const Json& includedObjects(const std::filesystem::path& file, const std::string& fname, const std::string*& incName);
    void checkNesting(const std::string& name, SceneObject* parent, const std::string& fname) const;
    void readChildren(SceneObject& o, const Json& children, bool asTemplate, const EntrySource& src);
    // The objects and templates of the scene being built, by name, as a load would have them.
    void indexScene();
    void readOverridden(const Json& entry, const Json& included, SceneObject* parent, bool asTemplate, const std::string& fname,
                        const std::string& incName);
    void applyObjectKeys(SceneObject& o, const Json* keys[], const EntrySource& src);
    void readComponents(SceneObject& o, const Json& list, const EntrySource& src);
    void index(SceneObject* o, bool root);

    World& engine_;
    const DataFileReader& folder_;
    std::shared_ptr<std::set<std::string>> filesReadShared_;
    std::set<std::string>* filesRead_;
    std::shared_ptr<DeferredLoads> deferredLoads_;  // made when the first include waits for its activation
    std::vector<std::string> chain_;                // the files being read, the scene file first
    std::map<std::string, std::unique_ptr<Json>> documents_;
    NameIndex byName_;  // objects of the hierarchy, by the name each holds
    std::vector<SceneObject*> roots_;
    NameIndex templates_;  // the template roots by name
    std::set<std::string> includedTemplateFiles_;
    std::vector<Deferred> deferred_;
    std::vector<std::function<void()>> closures_;
    std::string refText_;  // the names that references hold, one after another
    FieldPlace reading_;
    SceneObject* current_ = nullptr;
    std::array<const ComponentType*, 4> recentTypes_{};  // the component types found last, the latest first
    std::size_t streamFrom_ = kStreamFromBytes;
    std::uint64_t built_ = 0;                                          // objects and templates made so far
    std::unordered_map<std::string, std::uint64_t> census_;            // by file's path: what one build of it makes
    std::unordered_map<std::string, std::filesystem::path> resolved_;  // include names, found
    // The text of a file read at the top of a scene, kept from when it was counted to when it is
    // built, with its top-level keys.
    struct KeptText {
        std::string text;
        std::vector<std::string> keys;
    };
    std::unordered_map<std::string, KeptText> texts_;  // by file's label
};

}  // namespace dune
