/*
 * Turns JSON scene files into objects, templates and components in a World. loadSceneFile() takes
 * a file's includes first, then its templates, then its objects, either from a whole tree or, for
 * a big file with plain top-level keys, through SceneFileStream while the text is still being
 * parsed. Both ways meet in readObject(), which creates an object, applies its keys and goes on to
 * its components and children. References met on the way wait in a queue until resolveAll(), when
 * names from the whole scene are known. The chain of open files, the census of what each file
 * would build and the running count of built objects are shared by these steps and stop cycles and
 * oversized scenes. An include marked to be built when first active leaves only a holder object,
 * which buildDeferred() fills in later.
 */
#include "platform/engine/data/SceneFileLoader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/engine/object/World.h"
#include "platform/engine/object/Layers.h"
#include "platform/engine/object/Scene.h"
#include "platform/engine/data/FieldCodecs.h"
#include "platform/engine/data/Registry.h"
#include "platform/engine/data/SceneTextCount.h"

namespace dune {
namespace fs = std::filesystem;

namespace {

// The keys of an object entry, in the order they are applied.
enum ObjectKey {
    // The order carries meaning: applyObjectKeys() runs from kTag up to, but not including,
    // kComponents, and readDeferredInclude() gathers kName up to kComponents. A new plain key
    // belongs between those bounds, with its name at the same place in kObjectKeyNames.
    kName,
    kTag,
    kLayer,
    kActive,
    kPosition,
    kRotation,
    kScale,
    kComponents,
    kChildren,
    kObjectKeyCount
};
constexpr std::string_view kObjectKeyNames[kObjectKeyCount] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

// The key's place in the list above, kObjectKeyCount for a comment, -1 for anything else.
int objectKey(std::string_view key) {
    // The two results outside the list differ for callers: "comment" passes the test for unknown
    // keys but is too large to be stored in a keys array, so it is ignored, while -1 is an error.
    // "include" is also -1, so callers that accept it test for it themselves.
    for (int k = 0; k < kObjectKeyCount; ++k)
        if (key == kObjectKeyNames[k]) return k;
    return key == "comment" ? kObjectKeyCount : -1;
}

// A long object path, as errors show it: its first and last parts.
std::string shortPath(const std::vector<std::string>& parts) {
    std::string s;
    auto add = [&s](const std::string& p) { s += (s.empty() ? "" : "/") + p; };
    // Up to eight parts are shown whole. Nine parts a to i become "a/b/c/.../g/h/i (9 levels)", so
    // the path stays short however deep the objects nest.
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
    // Runs through the open levels from the outermost in. Levels with a name add to the object
    // path until one with a type is met; that one gives the component, and the key open in it
    // gives the field.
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

// The result points into the entry and lasts only as long as the entry is unchanged. A missing key
// and a value that is not a string both give null, so callers need a single test.
const std::string* stringAt(const Json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

std::string nameOf(const Json& entry) {
    const std::string* s = stringAt(entry, "name");
    return s ? *s : std::string();
}

std::string typeOf(const Json& component) {
    const std::string* s = stringAt(component, "type");
    return s ? *s : std::string();
}

}  // namespace

// Each part is written only if it is set, so the same function serves errors about a file, an
// object or a field. A full one reads: track.json: object "Car/Wheel": component "Light": field
// "color".
std::string LoadWhere::str() const {
    std::string s = file;
    if (!object.empty()) s += ": object \"" + object + "\"";
    if (!component.empty()) s += ": component \"" + component + "\"";
    if (!field.empty()) s += ": field \"" + field + "\"";
    return s;
}

// Tells which file to blame for a key of a merged object. Only keys that the including entry
// replaced outright are in override->keys; "components" and "children" are added to rather than
// replaced, so an error about those lists as a whole names the included file.
const std::string& EntrySource::fileOfKey(const std::string& key) const {
    return override && override->keys.count(key) ? *override->file : *file;
}

// Components from firstAddedComponent on were appended by the including entry, so all their fields
// are its own. Below that index a field is the entry's only if its "set" gave it. With two
// components in the included file and one appended, index 2 is blamed on the including file.
const std::string& EntrySource::fileOfField(size_t component, const std::string& type, const std::string& field) const {
    if (!override) return *file;
    if (component >= override->firstAddedComponent) return *override->file;
    auto it = override->setFields.find(type);
    return it != override->setFields.end() && it->second.count(field) ? *override->file : *file;
}

const std::string& EntrySource::fileOfChild(size_t child) const {
    return override && child >= override->firstAddedChild ? *override->file : *file;
}

// The place is kept as pointers while reading, and the strings, the object's path among them, are
// put together only when an error needs them. Whatever is pointed to must therefore live until
// resolveAll() is done with the queued work.
LoadWhere SceneFileLoader::FieldPlace::where() const {
    return {file ? *file : std::string(), object ? object->path() : std::string(), component ? *component : std::string(),
            field ? *field : std::string()};
}

// filesRead_ is taken from filesReadShared_, so the header must declare filesReadShared_ first:
// members are initialised in order of declaration. A null set is accepted, and then no file names
// are recorded.
SceneFileLoader::SceneFileLoader(World& engine, const DataFileReader& folder, std::shared_ptr<std::set<std::string>> filesRead)
    : engine_(engine), folder_(folder), filesReadShared_(std::move(filesRead)), filesRead_(filesReadShared_.get()) {}

SceneFileLoader::~SceneFileLoader() = default;

// Failures of the reader leave here as LoadError, the type that the rest of the load throws and
// that loadSceneFile() catches while streaming.
std::string SceneFileLoader::readText(const fs::path& file) const {
    try {
        return folder_.read(file);
    } catch (const DataFileError& e) {
        throw LoadError(e.what());
    }
}

// With a sink, values are handed over while the text is read; without one, the whole tree is
// returned. Either way a syntax error is given its place in scene terms from the levels that were
// open when the parser stopped.
Json SceneFileLoader::parse(const std::string& label, std::string_view text, JsonTopLevelSink* sink) {
    try {
        return sink ? parseJsonText(text, *sink) : parseJsonText(text);
    } catch (const JsonTextError& e) {
        throw LoadError(placeOf(label, e.open).str() + ": bad JSON: " + e.what());
    }
}

// Returns the file's tree, reading the file only if no tree is held for its label. The name handed
// back is the map's own key, which stays when the tree is dropped, so places and errors can go on
// pointing to it.
const Json& SceneFileLoader::document(const fs::path& file, const std::string*& name) {
    const std::string label = folder_.label(file);
    auto it = documents_.try_emplace(label).first;
    name = &it->first;
    if (!it->second) return keepTree(*name, readText(file));
    return *it->second;
}

// The file is recorded as read only after parsing has succeeded. If parse() throws, the slot stays
// as it was and the name is not added to filesRead_.
const Json& SceneFileLoader::keepTree(const std::string& label, std::string_view text) {
    std::unique_ptr<Json>& slot = documents_[label];
    slot = std::make_unique<Json>(parse(label, text, nullptr));
    if (filesRead_) filesRead_->insert(label);
    return *slot;
}

// A file that is being read already, included again from inside itself, would never end; a
// chain of files each including the next is bounded as well, since each link is a level of the
// reader's stack.
void SceneFileLoader::enter(const std::string& file, const std::string& from) {
    // Only the files from the first occurrence on form the cycle. With a, b and c open and c
    // including b, the message shows "b -> c -> b" and leaves out a.
    auto start = std::find(chain_.begin(), chain_.end(), file);
    if (start != chain_.end()) {
        std::string chain;
        for (auto it = start; it != chain_.end(); ++it) chain += *it + " -> ";
        throw LoadError(from + ": include cycle: " + chain + file);
    }
    if (chain_.size() >= kMaxIncludeDepth) {
        std::vector<std::string> chain(chain_);
        chain.push_back(file);
        std::string shown;
        // Shows a chain of more than eight files by its first and last three. For ten files,
        // indexes 0 to 2 are written, then at 3 the dots are written and i jumps to 7, so that 7,
        // 8 and 9 follow.
        for (size_t i = 0; i < chain.size(); ++i) {
            if (chain.size() > 8 && i == 3) {
                shown += "... -> ";
                i = chain.size() - 3;
            }
            shown += chain[i] + (i + 1 < chain.size() ? " -> " : "");
        }
        throw LoadError(from + ": includes nest deeper than " + std::to_string(kMaxIncludeDepth) + " files, including \"" + file +
                        "\" (" + shown + ")");
    }
    // Pushed only after both checks have passed. The callers pair this with leave() once the
    // file's contents are built, so chain_ lists the files open at this moment, outermost first.
    chain_.push_back(file);
}

namespace {
// Counts stop at one past the limit, which is enough to tell that a scene is too big. Were the
// limit 100, adding 90 and 50 would give 101. Files that include others many times over can
// multiply their counts, and the cap keeps such sums from overflowing.
constexpr std::uint64_t kPastLimit = SceneFileLoader::kMaxObjects + 1;
std::uint64_t capped(std::uint64_t a, std::uint64_t b) { return std::min(a + b, kPastLimit); }
}  // namespace

// A scene names the same few files over and over (a prop's template at each of its places):
// each name is looked up on the disk once per load.
const fs::path& SceneFileLoader::resolve(const std::string& name, const std::string& from) {
    // The lookup runs before the result is stored, so a name that cannot be resolved throws and
    // leaves nothing in resolved_.
    auto it = resolved_.find(name);
    if (it == resolved_.end()) it = resolved_.emplace(name, folder_.resolve(name, from)).first;
    return it->second;
}

// Refuses an include before any of it is built, by adding the file's census to what stands
// already. Were the limit 100, a file of 15 after 90 built objects would be refused. Call it
// before enter() for the same file: the census starts from a copy of chain_, and a file found
// there counts as a cycle, giving 0.
void SceneFileLoader::makeRoom(const fs::path& file, const std::string& from, bool topLevel) {
    std::uint64_t n;
    if (auto it = census_.find(file.native()); it != census_.end()) {
        n = it->second;
    } else {
        std::vector<std::string> visiting(chain_);
        n = census(file, topLevel, visiting);
    }
    if (capped(built_, n) <= kMaxObjects) return;
    const std::string label = folder_.label(file);
    throw LoadError(from + ": the include of \"" + label + "\" would build " +
                    (n > kMaxObjects ? "more than " + std::to_string(kMaxObjects) : std::to_string(n)) + " objects" +
                    (built_ ? " after the " + std::to_string(built_) + " built before it" : std::string()) + ", more than the " +
                    std::to_string(kMaxObjects) + " one scene may hold");
}

// How many objects and templates a build of the file makes, its includes with it. Files are
// counted once each; a cycle or a chain too deep counts nothing here: the build refuses it.
// A big file read at the top of a scene is counted on its text, which is kept for its build (which
// reads it as it builds): each file is parsed once, and no big tree waits for its turn. A small
// one is parsed when counted, and its tree kept for its build.
std::uint64_t SceneFileLoader::census(const fs::path& file, bool topLevel, std::vector<std::string>& visiting) {
    if (auto it = census_.find(file.native()); it != census_.end()) return it->second;
    const std::string label = folder_.label(file);
    // This 0 depends on the files open above, not on the file itself, so it is returned without
    // being stored in census_.
    if (std::find(visiting.begin(), visiting.end(), label) != visiting.end() || visiting.size() >= kMaxIncludeDepth) return 0;
    std::uint64_t n = 0;
    if (topLevel) {
        auto tree = documents_.find(label);
        // A slot can be there with no tree in it, because loadSceneFile() empties slots once a
        // file is built. Such a file is read again here.
        if (tree != documents_.end() && tree->second) {
            n = censusOfTree(*tree->second, true, label, visiting);
        } else {
            auto kept = texts_.find(label);
            if (kept == texts_.end()) kept = texts_.emplace(label, KeptText{readText(file), {}}).first;
            if (kept->second.text.size() < streamFrom_) {
                // A small file is read whole for its build: it is counted on that tree, which the
                // build then reads, rather than on a pass over its text first.
                const std::string text = std::move(kept->second.text);
                // The text has been moved out by now, so the entry can go. loadSceneFile() will
                // find the tree in documents_ and does not look for the text.
                texts_.erase(kept);
                n = censusOfTree(keepTree(label, text), true, label, visiting);
            } else if (std::optional<SceneTextCount> count = countSceneText(kept->second.text, true, kJsonMaxDepth)) {
                // The top-level keys found by the count are kept beside the text, so that
                // loadSceneFile() can decide on streaming without going over the text again.
                kept->second.keys = std::move(count->topKeys);
                visiting.push_back(label);
                n = std::min(count->objects, kPastLimit);
                // The two lists are followed differently: a file included at the top may have
                // top-level includes of its own, while includedObjects() refuses them in a file
                // that an object includes. The label stays in visiting meanwhile, so a file that
                // leads back to this one counts 0 there instead of recursing without end.
                for (const std::string& f : count->topIncludes) n = capped(n, censusOfInclude(f, label, true, visiting));
                for (const std::string& f : count->entryIncludes) n = capped(n, censusOfInclude(f, label, false, visiting));
                visiting.pop_back();
            } else {
                // Text the pass cannot count is read whole: a big file on a tree of its own, dropped
                // after; a small one kept for the build, which then reads this tree.
                std::string text = std::move(kept->second.text);
                texts_.erase(kept);
                if (text.size() >= streamFrom_) {
                    const Json big = parse(label, text, nullptr);
                    // The text goes back with no keys, which loadSceneFile() takes as "not known
                    // yet" and finds them itself.
                    texts_.emplace(label, KeptText{std::move(text), {}});
                    n = censusOfTree(big, true, label, visiting);
                } else {
                    n = censusOfTree(keepTree(label, text), true, label, visiting);
                }
            }
        }
    } else {
        const std::string* name = nullptr;
        n = censusOfTree(document(file, name), false, label, visiting);
    }
    // Stored by path, so a prop file included at a hundred places is counted once and its number
    // added a hundred times.
    census_[file.native()] = n;
    return n;
}

std::uint64_t SceneFileLoader::censusOfInclude(const std::string& name, const std::string& from, bool topLevel,
                                               std::vector<std::string>& visiting) {
    try {
        return census(resolve(name, from), topLevel, visiting);
    } catch (const DataFileError&) {  // the build says what is wrong with the name
        return 0;
    }
}

std::uint64_t SceneFileLoader::censusOfTree(const Json& doc, bool topLevel, const std::string& label, std::vector<std::string>& visiting) {
    // Malformed parts are passed over here and in censusOfEntry() and count nothing. The build
    // meets them later and reports them with their place.
    if (!doc.is_object()) return 0;
    visiting.push_back(label);
    std::uint64_t n = 0;
    if (auto inc = doc.find("include"); topLevel && inc != doc.end() && inc->is_array())
        for (const Json& f : *inc)
            if (f.is_string()) n = capped(n, censusOfInclude(f.get_ref<const std::string&>(), label, true, visiting));
    for (const char* list : {"templates", "objects"})
        if (auto it = doc.find(list); it != doc.end() && it->is_array())
            for (const Json& e : *it) n = capped(n, censusOfEntry(e, label, visiting));
    visiting.pop_back();
    return n;
}

std::uint64_t SceneFileLoader::censusOfEntry(const Json& entry, const std::string& fname, std::vector<std::string>& visiting) {
    if (!entry.is_object()) return 0;
    // An entry counts itself and its children, so an object with two plain children gives 3. An
    // include entry makes no object of its own, so its 1 is replaced by the file's count: a file
    // of five objects plus two children added by the entry gives 7. One that waits for its
    // activation counts 1, for the holder that stands in its place.
    std::uint64_t n = 1;
    if (auto inc = entry.find("include"); inc != entry.end()) {
        auto later = entry.find(kBuildWhenActive);
        if (later != entry.end() && later->is_boolean() && later->get<bool>()) return 1;  // its file is counted when built
        n = inc->is_string() ? censusOfInclude(inc->get_ref<const std::string&>(), fname, false, visiting) : 0;
    }
    if (auto children = entry.find("children"); children != entry.end() && children->is_array())
        for (const Json& c : *children) n = capped(n, censusOfEntry(c, fname, visiting));
    return n;
}

// The exact count, made as the build goes, behind the estimate of makeRoom(). It also covers the
// scene's own file, which has no census. Callers run it before creating the object, so the one
// over the limit is not made.
void SceneFileLoader::countBuilt(const std::string& fname, const std::string& name) {
    if (++built_ > kMaxObjects)
        throw LoadError(fname + ": object \"" + name + "\": the scene holds more than the " + std::to_string(kMaxObjects) +
                        " objects one scene may hold");
}

void SceneFileLoader::loadSceneFile(const fs::path& file) {
    const std::string label = folder_.label(file);
    // The scene's own file has no includer, so it is named as its own origin in errors.
    enter(label, chain_.empty() ? label : chain_.back());
    // The slot is made even if no tree is ever put in it, because its key is the file name that
    // EntrySource and the queued places point to. Slots are therefore emptied after use rather
    // than erased.
    auto kept = documents_.try_emplace(label).first;
    const std::string* fname = &kept->first;
    if (kept->second) {  // counted before it was built: the tree is read already
        readWholeTree(*kept->second, *fname);
        leave();
        documents_[*fname].reset();
        return;
    }
    // The text as it was counted, or read now (the scene's own file is not counted).
    std::string text;
    std::optional<std::vector<std::string>> keys;
    if (auto counted = texts_.find(*fname); counted != texts_.end()) {
        text = std::move(counted->second.text);
        // An empty list means that the census did not find the keys, not that the file has none.
        // The optional then stays unset, and a big text is scanned for its keys below.
        if (!counted->second.keys.empty()) keys = std::move(counted->second.keys);
        texts_.erase(counted);
    } else {
        text = readText(file);
    }
    // A big file whose top level holds only the known keys, each once, is built while it is read:
    // each object as soon as its entry has been read, its tree dropped then, so that the file's
    // tree is never whole. Anything else is read whole first, and then refused with the same errors.
    if (text.size() < streamFrom_)
        keys.reset();
    else if (!keys)
        keys = jsonTopLevelKeys(text);
    if (keys && streamable(*keys)) {
        SceneFileStream stream(*this, *fname, *keys);
        // What the includes read is forgotten again if this file turns out to be bad JSON (its
        // includes would not have been read).
        std::set<std::string> readBefore;
        if (filesRead_ && stream.has(SceneFileStream::kInclude)) readBefore = *filesRead_;
        try {
            parse(*fname, text, &stream);
        } catch (const LoadError&) {
            if (filesRead_ && stream.has(SceneFileStream::kInclude)) *filesRead_ = std::move(readBefore);
            throw;
        }
        if (filesRead_) filesRead_->insert(*fname);
        // A build error is raised only now, after the parse has gone through and the file is
        // recorded. Bad JSON anywhere in the file therefore takes precedence over a fault in one
        // of its objects, as it does when the tree is read whole first.
        stream.finish();
    } else {
        readWholeTree(keepTree(*fname, text), *fname);
    }
    leave();
    // Its tree is not needed once its objects exist (names and places keep the file's name, not
    // its JSON); holding every file's tree to the end of the load costs more than reading a file
    // again should an object include it later.
    documents_[*fname].reset();
}

void SceneFileLoader::readWholeTree(const Json& doc, const std::string& fname) {
    if (!doc.is_object()) throw LoadError(fname + ": expected a JSON object at the top level");
    // Top-level keys are checked before anything is built, so a misspelt key is reported before
    // the includes are opened.
    for (auto& [key, v] : doc.items())
        if (key != "include" && key != "templates" && key != "objects" && key != "comment")
            throw LoadError(fname + ": unknown key \"" + key + "\" (expected include, templates, objects)");
    if (auto inc = doc.find("include"); inc != doc.end()) readTopIncludes(*inc, fname);
    if (auto t = doc.find("templates"); t != doc.end()) readTopList(*t, fname, true);
    if (auto objs = doc.find("objects"); objs != doc.end()) readTopList(*objs, fname, false);
}

// A repeated key rules out streaming: a tree holds one value for it, whereas a stream would build
// both lists. For instance templates, objects, objects gives false, and the file is read whole.
bool SceneFileLoader::streamable(const std::vector<std::string>& keys) {
    std::set<std::string_view> seen;
    for (const std::string& k : keys)
        if ((k != "include" && k != "templates" && k != "objects" && k != "comment") || !seen.insert(k).second) return false;
    return true;
}

void SceneFileLoader::readTopIncludes(const Json& inc, const std::string& fname) {
    if (!inc.is_array()) throw LoadError(fname + ": \"include\" must be a list of files");
    for (auto& f : inc) {
        if (!f.is_string()) throw LoadError(fname + ": \"include\" entries must be file names, got " + jsonExcerpt(f));
        fs::path included;
        try {
            included = resolve(f.get<std::string>(), fname);
        } catch (const DataFileError& e) {
            throw LoadError(e.what());
        }
        // Room is checked just before each file is built, so the objects of the includes before it
        // are already in built_. Each include is built to its end, its own includes with it,
        // before the next one is looked at.
        makeRoom(included, fname, true);
        loadSceneFile(included);
    }
}

void SceneFileLoader::readTopList(const Json& list, const std::string& fname, bool asTemplates) {
    if (!list.is_array()) throw LoadError(fname + (asTemplates ? ": \"templates\" must be a list" : ": \"objects\" must be a list"));
    for (auto& e : list) readObject(e, nullptr, asTemplates, EntrySource{&fname});
}

// ---------------------------------------------------------------- a file built while it is read

SceneFileLoader::SceneFileStream::SceneFileStream(SceneFileLoader& loader, const std::string& file, const std::vector<std::string>& keys)
    : loader_(loader), file_(file) {
    for (const std::string& k : keys)
        if (int part = partOf(k); part >= 0) present_[part] = true;
}

int SceneFileLoader::SceneFileStream::partOf(const std::string& key) {
    if (key == "include") return kInclude;
    if (key == "templates") return kTemplates;
    if (key == "objects") return kObjects;
    return -1;
}

// Includes first, then templates, then objects, whatever order the file writes them in.
int SceneFileLoader::SceneFileStream::next() const {
    // The lowest part that is present and not done is the one whose turn it is. kParts means that
    // nothing is left, and it ends the loop in buildHeld().
    for (int p = 0; p < kParts; ++p)
        if (present_[p] && !done_[p]) return p;
    return kParts;
}

bool SceneFileLoader::SceneFileStream::streamElements(const std::string& key) {
    const int part = partOf(key);
    if (part == kTemplates || part == kObjects) {
        if (failure_) return true;  // read on only to find out whether the JSON is sound; dropped
        // A list can be built element by element only if its turn has come. If a file writes its
        // objects before its templates, the answer for the objects is false, so the list arrives
        // whole in value() and is held there.
        if (part == next()) {
            streaming_[part] = true;
            return true;
        }
    }
    return false;
}

template <class F>
void SceneFileLoader::SceneFileStream::guarded(F&& build) {
    // After the first failure nothing more is built. That failure is kept for finish(), and later
    // ones cannot replace it.
    if (failure_) return;
    try {
        build();
    } catch (...) {
        // Bad JSON further on is the error to report: the file is read to its end first.
        failure_ = std::current_exception();
    }
}

void SceneFileLoader::SceneFileStream::element(const std::string& key, Json& e) {
    const bool asTemplate = partOf(key) == kTemplates;
    guarded([&] { loader_.readObject(e, nullptr, asTemplate, EntrySource{&file_}); });
}

// Marks the end of one top-level key. For a streamed list the elements are built already, so it
// only has to be ticked off; another value is put aside. Either can make a held part next in turn,
// hence the call to buildHeld().
void SceneFileLoader::SceneFileStream::value(const std::string& key, Json& v) {
    const int part = partOf(key);
    if (part < 0) return;
    if (streaming_[part]) {
        done_[part] = true;
    } else {
        held_[part].value = std::move(v);
        held_[part].has = true;
    }
    guarded([&] { buildHeld(); });
}

// Builds what was read ahead of its turn, as soon as its turn comes.
void SceneFileLoader::SceneFileStream::buildHeld() {
    // Take a file that writes objects, include, templates. The objects are held, as the include is
    // due first; the include is built as soon as it is read; the templates are streamed, and once
    // they are done this loop finds the held objects due and builds them.
    for (int p = next(); p < kParts && held_[p].has; p = next()) {
        // The value is moved out and the part marked done before it is built. Its JSON is then
        // freed at the end of this turn of the loop, and next() moves on to the following part.
        Json value = std::move(held_[p].value);
        held_[p] = {};
        done_[p] = true;
        if (p == kInclude)
            loader_.readTopIncludes(value, file_);
        else
            loader_.readTopList(value, file_, p == kTemplates);
    }
}

void SceneFileLoader::SceneFileStream::finish() {
    if (failure_) std::rethrow_exception(failure_);
}

// Runs the queued work in the order it was queued, once the objects exist, so a reference may name
// an object that is written later or in another file. current_ is what findObject() resolves "./"
// and template names against. A resolver must not queue more work: that would invalidate this loop
// and could move refText_ under the view it was given.
void SceneFileLoader::resolveAll() {
    for (auto& d : deferred_) {
        current_ = d.place.object;
        try {
            if (d.resolve)
                d.resolve(d.slot, std::string_view(refText_).substr(d.at, d.length), *this);
            else
                closures_[d.at]();
        } catch (const std::exception& e) {
            throw LoadError(d.place.where().str() + ": " + e.what());
        }
    }
    current_ = nullptr;
    // What the includes that wait for their activation start from when they are built.
    if (deferredLoads_) {
        deferredLoads_->built = built_;
        deferredLoads_->includedTemplateFiles = includedTemplateFiles_;
    }
}

// A null resolve marks an entry that runs a closure, and at is then its index in closures_. The
// index is taken before the push, so it is the place the closure is about to get. reading_ is
// copied along, so an error found later still names the field.
void SceneFileLoader::later(std::function<void()> fn) {
    deferred_.push_back({nullptr, nullptr, static_cast<std::uint32_t>(closures_.size()), 0, reading_});
    closures_.push_back(std::move(fn));
}

void SceneFileLoader::laterRef(RefResolver resolve, void* slot, std::string_view ref) {
    // References are packed end to end in one string and stored as 32-bit offsets, since views
    // would dangle whenever the string grows. With 40 characters held, "Car/Wheel" is stored as at
    // 40, length 9. The slot is written to only in resolveAll(), so it must stay in place until
    // then.
    if (refText_.size() + ref.size() > UINT32_MAX) throw LoadError(reading_.where().str() + ": too many references in one scene");
    deferred_.push_back({resolve, slot, static_cast<std::uint32_t>(refText_.size()), static_cast<std::uint32_t>(ref.size()), reading_});
    refText_ += ref;
}

namespace {

// Searches below o, not o itself, depth first: a child is compared, then everything under it, then
// the next child. Of several objects with the name, the first in that order is returned.
SceneObject* findIn(SceneObject* o, std::string_view name) {
    for (auto* c : o->children()) {
        if (c->name() == name) return c;
        if (auto* f = findIn(c, name)) return f;
    }
    return nullptr;
}

SceneObject* pathFrom(SceneObject* root, std::string_view path) {
    size_t slash = path.find('/');
    // The first part must be the root's own name and the rest is looked up below it:
    // "Car/Wheel/Hub" needs a root "Car" and then asks it for "Wheel/Hub". A path without a slash
    // gives the root itself.
    if (path.substr(0, slash) != root->name()) return nullptr;
    return slash == std::string::npos ? root : root->findPath(path.substr(slash + 1));
}

}  // namespace

SceneObject* SceneFileLoader::findObject(std::string_view ref) {
    if (ref.substr(0, 2) == "./" && current_) return current_->findPath(ref.substr(2));
    // Inside a template, names and paths resolve within the template first, so that a spawned
    // copy's references point at its own parts.
    if (current_ && current_->isTemplate()) {
        // Climbs to the top of the template, so that any part of it can be named from any other.
        // If nothing in the template matches, the search goes on among the scene's objects.
        SceneObject* top = current_;
        while (top->parent()) top = top->parent();
        if (auto* o = ref.find('/') != std::string::npos ? pathFrom(top, ref) : (top->name() == ref ? top : findIn(top, ref)))
            return o;
    }
    size_t slash = ref.find('/');
    if (slash != std::string::npos) {
        const std::string_view root = ref.substr(0, slash);
        const NameIndex::Named* named = byName_.find(root);
        if (!named || !named->firstRoot) return nullptr;
        const std::string_view rest = ref.substr(slash + 1);
        // A root with a unique name is asked directly. Only when roots share the name are they
        // tried one after another, in the order they were indexed.
        if (named->roots == 1) return named->firstRoot->findPath(rest);
        for (SceneObject* r : roots_)  // roots that share a name: the first that holds the path
            if (r->name() == root)
                if (auto* o = r->findPath(rest)) return o;
        return nullptr;
    }
    const NameIndex::Named* named = byName_.find(ref);
    if (!named) return nullptr;
    // A bare name held by several objects is refused rather than settled by load order.
    // resolveAll() adds the place of the field to the message. Paths do not pass through here, so
    // they can still reach each of those objects.
    if (named->count > 1)
        throw std::runtime_error("the name \"" + std::string(ref) + "\" is shared by " + std::to_string(named->count) +
                                 " objects; write its path (\"Parent/" + std::string(ref) + "\")");
    return named->first;
}

// The part before the first slash picks a template by name and the rest is a path inside it:
// "Cone" gives the template, "Cone/Light" a child of it. Only the tops of templates are in this
// index.
SceneObject* SceneFileLoader::findTemplate(std::string_view ref) {
    size_t slash = ref.find('/');
    const NameIndex::Named* t = templates_.find(ref.substr(0, slash));
    if (!t) return nullptr;
    return slash == std::string::npos ? t->first : t->first->findPath(ref.substr(slash + 1));
}

// Keeps the earliest object of each name and counts the others, which is how findObject() notices
// a shared name. Roots are counted apart, because a path is looked up from roots only and a child
// of the same name must not interfere.
void SceneFileLoader::index(SceneObject* o, bool root) {
    NameIndex::Named& n = byName_.at(o->name());
    if (!n.first) n.first = o;
    ++n.count;
    if (!root) return;
    if (!n.firstRoot) n.firstRoot = o;
    ++n.roots;
    roots_.push_back(o);
}

void SceneFileLoader::readTemplates(const Json& doc, const std::string& fname) {
    auto t = doc.find("templates");
    if (t == doc.end()) return;
    if (!t->is_array()) throw LoadError(fname + ": \"templates\" must be a list");
    for (auto& e : *t) readObject(e, nullptr, true, EntrySource{&fname});
}

void SceneFileLoader::readObject(const Json& j, SceneObject* parent, bool asTemplate, const EntrySource& src) {
    const std::string& fname = *src.file;
    if (!j.is_object()) throw LoadError(fname + ": an object entry must be a JSON object, got " + jsonExcerpt(j, 60));
    // One pass over the keys: unknown ones are errors, known ones are applied in a fixed order.
    const Json* keys[kObjectKeyCount] = {};
    bool unknownKey = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        int k = objectKey(it.key());
        if (k < 0) {
            if (it.key() == "include") {
                // An entry with this key describes a file and not an object, so all of it is
                // handed on and the keys gathered so far are dropped.
                readInclude(j, parent, asTemplate, fname);
                return;
            }
            unknownKey = true;  // reported once the object has its name
            continue;
        }
        if (k < kObjectKeyCount) keys[k] = &it.value();
    }
    if (!keys[kName] || !keys[kName]->is_string() || keys[kName]->get_ref<const std::string&>().empty())
        throw LoadError(src.fileOfKey("name") + ": an object without a \"name\" (under \"" + (parent ? parent->path() : "") + "\")");
    const std::string& name = keys[kName]->get_ref<const std::string&>();
    // A file whose templates were read through an object's include can also be included at the top
    // of a file. Its templates are met again then and are skipped with their children; the same
    // name coming from another file is an error.
    if (asTemplate && !parent && templates_.find(name)) {
        if (includedTemplateFiles_.count(fname)) return;  // the same file's template, included twice
        throw LoadError(fname + ": object \"" + name + "\": a template of this name exists already");
    }
    // Both limits are checked before the object is created. Creation comes before the remaining
    // keys because their errors give the object's path.
    checkNesting(name, parent, fname);
    countBuilt(fname, name);
    SceneObject* o = asTemplate && !parent ? engine_.createTemplate(name) : engine_.createObject(name, parent);
    if (asTemplate && !parent) templates_.at(name).first = o;
    // Parts of templates stay out of the name index. A scene name therefore does not find them,
    // nor does it become ambiguous because a template uses it too.
    if (!asTemplate) index(o, parent == nullptr);
    for (auto it = j.begin(); unknownKey && it != j.end(); ++it)
        if (objectKey(it.key()) < 0) throw LoadError(LoadWhere{src.fileOfKey(it.key()), o->path()}.str() + ": unknown key \"" + it.key() + "\"");
    applyObjectKeys(*o, keys, src);
    if (keys[kComponents]) readComponents(*o, *keys[kComponents], src);
    if (const Json* children = keys[kChildren]) readChildren(*o, *children, asTemplate, src);
}

void SceneFileLoader::checkNesting(const std::string& name, SceneObject* parent, const std::string& fname) const {
    int depth = 1;
    // The object itself is level 1 and each ancestor adds one. Were the limit 3, a parent on level
    // 3 would bring the depth to 4, which is refused. The walk stops as soon as the limit is
    // passed.
    for (SceneObject* p = parent; p && depth <= kMaxHierarchyDepth; p = p->parent()) ++depth;
    if (depth <= kMaxHierarchyDepth) return;
    std::vector<std::string> parts{name};
    for (SceneObject* p = parent; p; p = p->parent()) parts.push_back(p->name());
    if (parts.size() > static_cast<size_t>(kMaxHierarchyDepth)) {
        std::reverse(parts.begin(), parts.end());
        throw LoadError(LoadWhere{fname, shortPath(parts)}.str() + ": objects nest deeper than " + std::to_string(kMaxHierarchyDepth) +
                        " levels");
    }
}

void SceneFileLoader::readChildren(SceneObject& o, const Json& children, bool asTemplate, const EntrySource& src) {
    if (!children.is_array()) throw LoadError(LoadWhere{src.fileOfKey("children"), o.path()}.str() + ": \"children\" must be a list");
    // Each child gets a source without an override, holding just the file its entry was written
    // in, because an override applies only to the top object of an include.
    for (size_t i = 0; i < children.size(); ++i) readObject(children[i], &o, asTemplate, EntrySource{&src.fileOfChild(i)});
}

const Json& SceneFileLoader::includedObjects(const fs::path& file, const std::string& fname, const std::string*& incName) {
    const Json& doc = document(file, incName);
    if (!doc.is_object()) throw LoadError(*incName + ": expected a JSON object at the top level");
    for (auto& [key, v] : doc.items()) {
        if (key == "include")
            throw LoadError(*incName + ": \"include\" at the top of a file that an object includes (from " + fname +
                            "); include those files from the scene instead");
        if (key != "templates" && key != "objects" && key != "comment")
            throw LoadError(*incName + ": unknown key \"" + key + "\" (expected templates, objects)");
    }
    auto objsIt = doc.find("objects");
    if (objsIt == doc.end() || !objsIt->is_array()) throw LoadError(*incName + ": an included file needs an \"objects\" list");
    // Templates are read once per file, however many objects include it, while the objects are
    // built for each include. The name is added only after the templates have been read; if it
    // were there earlier, a name clash with another file's template would be skipped in silence
    // instead of reported.
    if (!includedTemplateFiles_.count(*incName)) {
        readTemplates(doc, *incName);
        includedTemplateFiles_.insert(*incName);
    }
    return *objsIt;
}

void SceneFileLoader::readInclude(const Json& j, SceneObject* parent, bool asTemplate, const std::string& fname) {
    const Json& inc = j["include"];
    if (!inc.is_string()) throw LoadError(fname + ": \"include\" must name a file, got " + jsonExcerpt(inc));
    auto later = j.find(kBuildWhenActive);
    if (later != j.end()) {
        if (!later->is_boolean())
            throw LoadError(fname + ": the include of \"" + inc.get<std::string>() + "\": \"" + kBuildWhenActive +
                            "\" must be true or false, got " + jsonExcerpt(*later));
        if (later->get<bool>()) return readDeferredInclude(j, parent, asTemplate, fname);
    }
    fs::path file;
    try {
        file = resolve(inc.get<std::string>(), fname);
    } catch (const DataFileError& e) {
        throw LoadError(e.what());
    }
    makeRoom(file, fname, false);
    // Comes after makeRoom(): had the file been entered first, its census would find it in the
    // chain, take it for a cycle and count 0.
    enter(folder_.label(file), fname);
    const std::string* incName = nullptr;
    const Json& objs = includedObjects(file, fname, incName);
    // The entry overrides something if it has keys besides "include" and the flag. With "include"
    // and "position" the size is 2, over 1, so it does; with "include" and the flag set to false
    // it is 2, not over 2, so it does not. Overrides need a file of exactly one object, or it
    // would be unclear which one is meant.
    const bool overrides = j.size() > (later != j.end() ? 2u : 1u);
    if (overrides && objs.size() != 1)
        throw LoadError(fname + ": include of \"" + *incName + "\" overrides keys but the file holds " + std::to_string(objs.size()) + " objects");
    for (auto& o : objs) {
        if (overrides)
            readOverridden(j, o, parent, asTemplate, fname, *incName);
        else
            readObject(o, parent, asTemplate, EntrySource{incName});
    }
    leave();
}

// The one object of an included file, with the including entry's keys over it.
void SceneFileLoader::readOverridden(const Json& entry, const Json& included, SceneObject* parent, bool asTemplate,
                                     const std::string& fname, const std::string& incName) {
    if (!included.is_object()) throw LoadError(incName + ": an object entry must be a JSON object, got " + jsonExcerpt(included, 60));
    // Works on a copy, since the included tree is kept and may be built again by the next entry
    // without these overrides. If the included object is itself an include entry, the copy keeps
    // that "include", and readObject() follows it with the merged keys on top.
    Json merged = included;
    IncludeOverride over;
    over.file = &fname;
    const std::string what = fname + ": \"set\" on the include of \"" + incName + "\"";
    for (auto& [k, v] : entry.items()) {
        if (k == "include" || k == kBuildWhenActive) continue;
        if (k == "set") {
            if (!v.is_object()) throw LoadError(what + " must map component types to fields");
            for (auto& [type, fields] : v.items()) {
                if (!fields.is_object()) throw LoadError(what + ": the fields of " + type + " must be an object");
                Json* target = nullptr;
                // The first component of the type is the one that is changed. The loop stops
                // there, so a second component of the same type keeps its values.
                if (auto cs = merged.find("components"); cs != merged.end() && cs->is_array())
                    for (auto& c : *cs)
                        if (c.is_object() && typeOf(c) == type) {
                            target = &c;
                            break;
                        }
                if (!target) throw LoadError(what + " names component " + type + ", which the included object does not carry");
                for (auto& [field, value] : fields.items()) {
                    (*target)[field] = value;
                    over.setFields[type].insert(field);
                }
            }
            continue;
        }
        if (k == "components" || k == "children") {
            if (!v.is_array()) throw LoadError(LoadWhere{fname, nameOf(included)}.str() + ": \"" + k + "\" must be a list");
            Json& list = merged[k];
            // A list the included object does not have comes into being as null on access and is
            // made an empty array. The first added index is then 0, and all elements are
            // attributed to the including file.
            if (list.is_null()) list = Json::array();
            if (!list.is_array()) continue;  // the included file's own error, reported when the object is read
            (k == "components" ? over.firstAddedComponent : over.firstAddedChild) = list.size();
            for (auto& e : v) list.push_back(e);
        } else {
            merged[k] = v;
            over.keys.insert(k);
        }
    }
    // The override record lives only for this call. Queued places do not point to it but to the
    // two file names it leads to, so they stay valid until the references are resolved.
    readObject(merged, parent, asTemplate, EntrySource{&incName, &over});
}

void SceneFileLoader::applyObjectKeys(SceneObject& o, const Json* keys[], const EntrySource& src) {
    // Declared outside the try block so that the handler knows which key failed. It starts after
    // kName because the object was given its name when it was created.
    int key = kTag;
    try {
        for (; key < kComponents; ++key) {
            const Json* v = keys[key];
            if (!v) continue;
            switch (key) {
                case kTag:
                    if (!v->is_string()) codec::fail("a string", *v);
                    o.setTag(v->get<std::string>());
                    break;
                case kLayer: {
                    if (!v->is_string()) codec::fail("a layer name", *v);
                    int layer = Layers::nameToLayer(v->get<std::string>());
                    if (layer < 0) throw FieldError("too many layers");
                    o.setLayer(layer);
                    break;
                }
                case kActive:
                    if (!v->is_boolean()) codec::fail("true or false", *v);
                    o.setActive(v->get<bool>());
                    break;
                case kPosition: o.setLocalPosition(codec::vec3(*v)); break;
                case kRotation: o.setLocalRotation(quatFromEulerDegrees(codec::vec3(*v))); break;
                // Scale alone also takes a single number in place of a vector.
                case kScale: o.setLocalScale(v->is_number() ? Vec3(codec::number(*v)) : codec::vec3(*v)); break;
            }
        }
    } catch (const FieldError& e) {
        const std::string name(kObjectKeyNames[key]);
        throw LoadError(LoadWhere{src.fileOfKey(name), o.path(), {}, name}.str() + ": " + e.what());
    }
}

void SceneFileLoader::readComponents(SceneObject& o, const Json& list, const EntrySource& src) {
    if (!list.is_array()) throw LoadError(LoadWhere{src.fileOfKey("components"), o.path()}.str() + ": \"components\" must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& cj = list[i];
        const std::string* typeName = cj.is_object() ? stringAt(cj, "type") : nullptr;
        if (!typeName || typeName->empty())
            throw LoadError(LoadWhere{src.fileOfField(i, "", ""), o.path()}.str() + ": a component entry needs a \"type\"");
        // Scene data writes the same few types over and over: those found lately are asked first.
        const ComponentType* type = nullptr;
        for (const ComponentType* t : recentTypes_)
            if (t && t->name == *typeName) {
                type = t;
                break;
            }
        if (!type && (type = Registry::global().find(*typeName))) {
            // Makes room for a type that had to be looked up in the registry: the entries move
            // back one place and the last one, now at the front, is overwritten. With A, B, C, D
            // held, finding E gives E, A, B, C. A hit does not reorder the list.
            std::rotate(recentTypes_.rbegin(), recentTypes_.rbegin() + 1, recentTypes_.rend());
            recentTypes_.front() = type;
        }
        if (!type) throw LoadError(LoadWhere{src.fileOfField(i, "", ""), o.path(), *typeName}.str() + ": unknown component type");
        std::unique_ptr<Component> c = type->create();
        Component* raw = c.get();
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "comment") continue;
            const Json& v = it.value();
            // Set before each field is read, because errors take their place from it and later()
            // and laterRef() copy it into what they queue.
            reading_ = {&src.fileOfField(i, type->name, key), &o, &type->name, &key};
            if (key == "enabled") {
                if (!v.is_boolean()) throw LoadError(reading_.where().str() + ": expected true or false, got " + jsonExcerpt(v));
                raw->setEnabled(v.get<bool>());
                continue;
            }
            const FieldInfo* f = type->field(key);
            if (!f) throw LoadError(reading_.where().str() + ": unknown field of " + type->name);
            reading_.field = &f->name;  // the registry's string outlives the scene data
            try {
                f->read(*raw, v, *this);
            } catch (const std::exception& e) {
                throw LoadError(reading_.where().str() + ": " + e.what());
            }
        }
        // The component joins the object only after its fields have been read, so one with a bad
        // field is not attached. References it holds are still unresolved at this point.
        o.attach(std::move(c), type);
    }
}

// ---------------------------------------------------------------- includes built when first active

void SceneFileLoader::readDeferredInclude(const Json& j, SceneObject* parent, bool asTemplate, const std::string& fname) {
    const std::string& incText = j["include"].get_ref<const std::string&>();
    const std::string what = fname + ": the include of \"" + incText + "\" built when first active";
    if (asTemplate) throw LoadError(what + ": a template is built whole, with its scene");
    // The entry stands for the object until it is built: it holds the object's name, place and
    // active flag; everything else is the included file's.
    for (auto& [k, v] : j.items()) {
        const int key = objectKey(k);
        // Allows the include, the flag, a comment and the plain keys from name to scale. "set" is
        // refused too, since objectKey() gives -1 for it: the file is not open yet, so nothing
        // could be merged into it.
        const bool own = k == "include" || k == kBuildWhenActive || key == kObjectKeyCount ||
                         (key >= 0 && key != kComponents && key != kChildren);
        if (!own) throw LoadError(what + ": \"" + k + "\" belongs in the included file (the entry gives the object's name, place and active flag)");
    }
    const Json* keys[kObjectKeyCount] = {};
    for (int k = kName; k < kComponents; ++k)
        if (auto it = j.find(std::string(kObjectKeyNames[k])); it != j.end()) keys[k] = &*it;
    if (!keys[kName] || !keys[kName]->is_string() || keys[kName]->get_ref<const std::string&>().empty())
        throw LoadError(what + " needs the object's \"name\"");
    if (!keys[kActive]) throw LoadError(what + " needs the object's \"active\" flag");
    // The file is looked for when it is built: a course names twenty, and drives one.
    const std::string& name = keys[kName]->get_ref<const std::string&>();
    checkNesting(name, parent, fname);
    countBuilt(fname, name);  // the rest is counted when it is built
    SceneObject* o = engine_.createObject(name, parent);
    // The holder can be found by name from now on, as an object built in full could be. What it
    // will contain cannot be found until it is built.
    index(o, parent == nullptr);
    applyObjectKeys(*o, keys, EntrySource{&fname});
    // One record is shared by all such includes of the scene. It is made at the first of them, and
    // resolveAll() fills in the totals when the load is complete.
    if (!deferredLoads_) deferredLoads_ = std::make_shared<DeferredLoads>(DeferredLoads{folder_, filesReadShared_, streamFrom_});
    deferredLoads_->holders.push_back(o->handle());
    // The chain of open files goes along, so a cycle through this include is still noticed when
    // the file is built, long after this load has ended.
    engine_.deferContents(*o, std::make_unique<DeferredInclude>(deferredLoads_, j, fname, chain_));
}

// Rebuilds the name tables from the standing scene, so that a file built late finds the names it
// could have found at load time. It reads the holders from deferredLoads_, which must be set
// first.
void SceneFileLoader::indexScene() {
    std::vector<const SceneObject*> holders;
    for (ObjectHandle h : deferredLoads_->holders)
        if (const SceneObject* o = h.get()) holders.push_back(o);
    // Looks at ancestors only, so a holder is indexed itself while what was built inside it is
    // not. With a holder "Garage" that contains "Car", the name "Garage" is found and "Car" is
    // left out.
    auto under = [&holders](const SceneObject* o) {
        for (const SceneObject* p = o->parent(); p; p = p->parent())
            if (std::find(holders.begin(), holders.end(), p) != holders.end()) return true;
        return false;
    };
    auto spawned = [](const SceneObject* o) {
        for (; o; o = o->parent())
            if (o->spawnedFrom().bits() != HandleBits{}) return true;
        return false;
    };
    for (const auto& owned : engine_.sceneInProgress().objects()) {
        SceneObject* o = owned.get();
        if (o->isDestroyed()) continue;
        if (o->isTemplate()) {
            if (!o->parent()) {
                NameIndex::Named& t = templates_.at(o->name());
                if (!t.first) t.first = o;
            }
            continue;
        }
        // Copies spawned from templates are left out with everything below them. Counting them
        // would make a name that was unique in the scene files ambiguous once a copy of it exists.
        if (!spawned(o) && !under(o)) index(o, o->parent() == nullptr);
    }
}

void SceneFileLoader::buildDeferred(SceneObject& object, const Json& entry, const std::string& from, const std::vector<std::string>& chain,
                                    std::shared_ptr<DeferredLoads> loads) {
    fs::path file;
    try {
        file = resolve(entry["include"].get<std::string>(), from);
    } catch (const DataFileError& e) {
        throw LoadError(e.what());
    }
    // The state of the load that left the holder behind is taken up again here: its chain, its
    // count and the files whose templates are in. resolveAll() writes the new totals back, so the
    // next holder starts from them.
    deferredLoads_ = std::move(loads);
    chain_ = chain;
    built_ = deferredLoads_->built;
    includedTemplateFiles_ = deferredLoads_->includedTemplateFiles;
    indexScene();
    // The bound counts the object once: it stands already, and the file's count holds it.
    --built_;
    makeRoom(file, from, false);
    ++built_;
    enter(folder_.label(file), from);
    const std::string* incName = nullptr;
    const Json& objs = includedObjects(file, from, incName);
    if (objs.size() != 1)
        throw LoadError(from + ": the include of \"" + *incName + "\" built when first active names one object, but the file holds " +
                        std::to_string(objs.size()));
    const Json& included = objs.front();
    if (!included.is_object()) throw LoadError(*incName + ": an object entry must be a JSON object, got " + jsonExcerpt(included, 60));
    const EntrySource src{incName};
    const Json* keys[kObjectKeyCount] = {};
    for (auto it = included.begin(); it != included.end(); ++it) {
        const int k = objectKey(it.key());
        if (k < 0)
            throw LoadError(LoadWhere{*incName, object.path()}.str() + ": unknown key \"" + it.key() + "\"" +
                            (it.key() == "include" ? " (a file built when first active holds its object itself)" : ""));
        // The entry's keys (the name, the active flag, where it gives them the place) stand already.
        if (k < kObjectKeyCount && k != kName && k != kActive && !entry.contains(std::string(kObjectKeyNames[k]))) keys[k] = &it.value();
    }
    // The object exists, so it is filled in directly instead of through readObject(), which would
    // create a second one. Its components and children queue their references as during a load,
    // and they stay unset until resolveAll().
    applyObjectKeys(object, keys, src);
    if (keys[kComponents]) readComponents(object, *keys[kComponents], src);
    if (keys[kChildren]) readChildren(object, *keys[kChildren], false, src);
    leave();
}

}  // namespace dune
