/*
 * Turns resource paths into files below one root and keeps what it reads. A template goes from
 * Resolve to its text, then to a parsed or packed tree, then to objects in the asset scene.
 * templates_, failed_ and loading_ record how far a path got and are consulted before the disk is.
 * Nested templates come back in through LoadTemplateRoot with the including file's context, which
 * gathers their errors. Text assets have their own store, texts_, and the JSON and settings
 * loaders read through LoadText.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <type_traits>
#include <nlohmann/json.hpp>

#include "engine/content/PackNode.h"
#include "engine/content/TemplateBuilder.h"
#include "engine/content/TemplateCache.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

Resources::Resources(fs::path contentRoot) : root_(std::move(contentRoot)), assets_(std::make_unique<Scene>(true)) {
    std::error_code ec;
    // Links in the root itself are resolved here once, so later checks need only look at the part
    // of a path below it. The weak form also accepts a root that does not exist yet.
    canonicalRoot_ = fs::weakly_canonical(fs::absolute(root_, ec), ec);
    assets_->setResources(this);
}

Resources::~Resources() = default;

namespace {

// A relative path of plain names (none empty, "." or "..") is already in normal form: it
// is joined to the root as text, without taking it apart as a path.
bool IsPlainRelative(std::string_view p) {
    if (p.empty() || p.front() == '/') return false;
    for (std::size_t start = 0;;) {
        const std::size_t slash = p.find('/', start);
        // "Maps/Map0" yields "Maps" and "Map0". A doubled or trailing slash yields an empty part
        // and sends the path to the slower route in Resolve.
        const std::string_view part = p.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

std::optional<fs::path> Resources::Resolve(std::string_view resourcePath, std::string_view extension) const {
    std::string p(resourcePath);
    auto refuse = [&](const char* why) -> std::optional<fs::path> {
        Log::Error("resource path \"" + p + "\" refused: " + why);
        return std::nullopt;
    };
    if (p.empty()) return refuse("empty");
    // A zero byte would end the name early once it reaches the system, so the file opened would
    // not be the one checked.
    if (p.find('\0') != std::string::npos || p.find('\\') != std::string::npos) return refuse("bad character");
    std::string full = canonicalRoot_.native();
    if (!full.empty() && full.back() != '/') full += '/';
    // Offset where the resource part begins; HasLink starts there and leaves the root alone.
    const std::size_t below = full.size();
    if (IsPlainRelative(p)) {
        full += p;
    } else {
        fs::path rel(p);
        if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return refuse("absolute path");
        // Normalizing first lets inner ".." parts cancel: "Maps/../UI/Menu" becomes "UI/Menu" and
        // passes, while "Maps/../../x" becomes "../x" and is refused by its first part.
        fs::path norm = rel.lexically_normal();
        if (norm.empty() || *norm.begin() == "..") return refuse("leaves the content root");
        full += norm.native();
    }
    // Added as text rather than with replace_extension, so a dot in the name survives: "Map0.v2"
    // becomes "Map0.v2.json".
    full += extension;
    // Symbolic links must not lead outside either.
    if (!HasLink(full, below)) return fs::path(std::move(full));
    std::error_code ec;
    fs::path real = fs::weakly_canonical(full, ec);
    if (!ec) {
        // Compared part by part, not as a text prefix: with root "/c", a link to "/c2/x" gives
        // "../c2/x" and is refused, although "/c2" starts with "/c".
        auto r = real.lexically_relative(canonicalRoot_);
        if (r.empty() || *r.begin() == "..") return refuse("leaves the content root");
    }
    return fs::path(std::move(full));
}

bool Resources::HasLink(const std::string& full, std::size_t below) const {
    // Folders already seen without a link are not looked at again: a start-up resolves
    // hundreds of paths through the same few folders.
    for (std::size_t end = below;; ++end) {
        end = full.find('/', end);
        const std::string_view at(full.data(), end == std::string::npos ? full.size() : end);
        if (!plainFolders_.count(at)) {
            std::error_code ec;
            const fs::path path(at);
            // symlink_status describes the link itself; status would follow it and never report
            // one.
            fs::file_status st = fs::symlink_status(path, ec);
            if (fs::is_symlink(st)) return true;
            if (ec || !fs::exists(st)) return false;  // nothing further down to follow
            // Only folders are remembered. The last part is usually a file and is looked at on
            // each call.
            if (fs::is_directory(st)) plainFolders_.emplace(at);
        }
        if (end == std::string::npos) return false;
    }
}

// Logs nothing, unlike Resolve, which lets LoadText probe several extensions quietly. It does not
// judge where links lead, so a path found here must still go through Resolve before it is opened.
bool Resources::Exists(std::string_view resourcePath, std::string_view extension) const {
    std::string p(resourcePath);
    fs::path rel(p);
    if (p.empty() || rel.is_absolute() || rel.lexically_normal().string().rfind("..", 0) == 0) return false;
    std::error_code ec;
    fs::path full = canonicalRoot_ / rel.lexically_normal();
    full += std::string(extension);
    return fs::is_regular_file(full, ec);
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view extension) const {
    std::vector<std::string> out;
    auto dir = Resolve(folder.empty() ? "." : folder);
    if (!dir) return out;
    std::error_code ec;
    if (!fs::is_directory(*dir, ec)) return out;
    // A file under the root is the root, a slash and its resource path: when that text is
    // plain, it is taken as it stands, without taking the path apart.
    const bool plainExtension = extension.size() > 1 && extension.front() == '.' &&
                                extension.find('.', 1) == std::string_view::npos;
    std::string under = canonicalRoot_.native();
    if (!under.empty() && under.back() != '/') under += '/';
    // An error while walking ends the loop without a message, and the paths found so far are still
    // returned.
    for (auto it = fs::recursive_directory_iterator(*dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& f = it->path();
        const std::string_view text = f.native();
        if (plainExtension && text.size() > under.size() && text.starts_with(under) && text.ends_with(extension)) {
            // With root "/c" and ".json", "/c/Maps/Map0.json" has 17 characters; taking off 3 in
            // front and 5 behind leaves the 9 of "Maps/Map0".
            const std::string_view rel = text.substr(under.size(), text.size() - under.size() - extension.size());
            const std::size_t slash = rel.rfind('/');
            const std::string_view stem = slash == std::string_view::npos ? rel : rel.substr(slash + 1);
            // "x/.json" has no extension; the stem must not be hidden behind a dot either.
            if (IsPlainRelative(rel) && !stem.empty() && stem.front() != '.') {
                out.emplace_back(rel);
                continue;
            }
        }
        // The general route for names the text test turned down. Only the last extension is
        // compared and removed, so "a.b.json" is listed as "a.b".
        if (f.extension() != extension) continue;
        fs::path rel = f.lexically_relative(canonicalRoot_);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    // Directory order is unspecified; sorting gives LoadAll the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// The way back from the builder into the loader when an entry names a template. Its error is added
// at the place of use, on top of those the nested load has already passed to ctx.
SceneObject* LoadTemplateRoot(Resources* resources, const std::string& path, LoadContext& ctx) {
    if (!resources) {
        ctx.Error("template \"" + path + "\" cannot be loaded here");
        return nullptr;
    }
    SceneObject* o = resources->LoadTemplateNested(path, &ctx);
    if (!o) ctx.Error("template \"" + path + "\" could not be loaded");
    return o;
}

SceneObject* Resources::LoadTemplate(std::string_view path) { return LoadTemplateNested(std::string(path), nullptr); }

SceneObject* Resources::LoadTemplateNested(const std::string& path, LoadContext* parent) {
    // This lookup must come before the loading_ test. While fixups run, a path is in both sets,
    // and a fixup that asks for it should get the registered root, not an "includes itself" error.
    if (auto it = templates_.find(path); it != templates_.end()) {
        // An entry whose Ref has come up null no longer has an object; it is dropped and the file
        // is loaded again.
        if (SceneObject* o = it->second.get()) return o;
        templates_.erase(it);
    }
    // Silent, because the errors were reported at the first failure. Nothing clears failed_, so a
    // corrected file is not picked up by the same Resources.
    if (failed_.count(path)) return nullptr;
    // If A nests B and B nests A, the second request for A arrives while A is still in loading_
    // and stops the recursion here.
    if (loading_.count(path)) {
        if (parent) parent->Error("template \"" + path + "\" includes itself");
        return nullptr;
    }
    auto file = Resolve(path, ".json");
    if (!file) return nullptr;
    std::string fileName = path + ".json";
    std::error_code ec;
    if (!fs::exists(*file, ec)) {
        // A missing template is an ordinary miss (the caller decides what it means).
        if (parent) parent->Error("no template at \"" + path + "\"");
        return nullptr;
    }
    // A file that cannot be read or parsed is reported once and not tried again.
    auto refuse = [&](const std::string& why) -> SceneObject* {
        lastErrors_ = {fileName + ": " + why};
        if (parent)
            parent->errors.push_back(lastErrors_.front());
        else
            Log::Error(lastErrors_.front());
        failed_.insert(path);
        return nullptr;
    };
    std::string text, readError;
    if (!ReadBoundedFile(*file, FileLimits::kText, text, readError)) return refuse(readError);
    // loading_ holds the files now being built, so its size is the length of the chain: with 32 in
    // progress, a 33rd is refused. The path is not marked failed, since it may load from a shorter
    // chain.
    if (loading_.size() >= kMaxTemplateChain) {
        if (parent) parent->Error("templates nested more than " + std::to_string(kMaxTemplateChain) + " files deep");
        return nullptr;
    }
    // The text is read either way: it is what tells whether the cached tree is still its own.
    // A cached tree is built from in place; only text is parsed into a Json tree.
    const TemplateCache cache(cacheDir_);
    const std::optional<TemplateCache::Pack> pack = cache.ReadPack(path, text);
    Json j;
    // Passes the tree to DiscardJson on every way out of the function. It is declared after j, so
    // it is destroyed first, while j is still alive.
    struct Discard {
        Json& tree;
        ~Discard() { DiscardJson(tree); }
    } discard{j};
    if (!pack) {
        j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            // Re-parse with exceptions on to get the position.
            std::string why = "not valid JSON";
            try {
                Json ignored = Json::parse(text);
                (void)ignored;
            } catch (const std::exception& e) {
                why = e.what();
            }
            return refuse(why);
        }
        cache.Write(path, text, j);
    }
    // Inserted after the last early return, so none of those has to undo it. A return added
    // between here and the erase below would make the path look like a cycle from then on.
    loading_.insert(path);
    LoadContext ctx;
    ctx.file = fileName;
    ctx.resources = this;
    // Depth counts across nested template files too: together they share one stack.
    ctx.depth = parent ? parent->depth + 1 : 0;
    SceneObject* root = nullptr;
    bool named = false;
    if (pack) {
        const PackNode tree = pack->root();
        root = BuildTemplateObject(*assets_, *this, tree, nullptr, ctx);
        if (tree.isObject())
            tree.ForEachMember([&](std::string_view key, const PackNode&) { named = named || key == "name"; });
    } else {
        root = BuildTemplateObject(*assets_, *this, j, nullptr, ctx);
        named = j.contains("name");
    }
    // "Maps/Map0" names its root "Map0". This also replaces a name copied from a nested template
    // when the file gives none of its own.
    if (root && !named) root->setName(fs::path(path).filename().string());
    // Register before resolving references, so templates may refer to each other.
    if (root && ctx.ok()) templates_[path] = Ref<SceneObject>(root);
    // The size is read anew each round, so fixups added by a fixup run too. Their errors land in
    // ctx, which is why ok() is tested again below.
    for (std::size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i](ctx);
    loading_.erase(path);
    // Undoes the early registration and destroys the partial tree. Errors move up to the including
    // file, and the outermost load logs them, so a nested failure is not logged at each level.
    if (!root || !ctx.ok()) {
        templates_.erase(path);
        lastErrors_ = ctx.errors;
        if (!parent)
            for (const auto& e : ctx.errors) Log::Error(e);
        else
            for (const auto& e : ctx.errors) parent->errors.push_back(e);
        if (root) assets_->DestroyImmediate(root);
        failed_.insert(path);
        return nullptr;
    }
    return root;
}

SceneObject* Resources::TakeTemplate(std::string_view path, Scene& scene, Transform* parent) {
    SceneObject* proto = LoadTemplate(path);
    if (!proto) return nullptr;
    // Pointers that earlier LoadTemplate calls gave out for this path now refer to the live
    // object, not to a prototype.
    SceneObject* live = scene.Adopt(*proto, parent);
    // Forgotten only once it has moved: a refused adoption leaves the template as it was.
    if (live)
        if (auto it = templates_.find(path); it != templates_.end()) templates_.erase(it);
    return live;
}

// Texts are kept under the path as asked for, so "a" and "a.json" are separate entries even when
// they reach the same file. A miss is not remembered, and a file added later is found.
std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (auto it = texts_.find(path); it != texts_.end()) return it->second;
    for (std::string_view ext : {std::string_view(""), std::string_view(".json"), std::string_view(".txt")}) {
        if (!Exists(path, ext)) continue;
        auto file = Resolve(path, ext);
        // The first extension that exists decides: if it is refused or unreadable, the remaining
        // ones are not tried.
        if (!file) return std::nullopt;
        std::string text, error;
        if (!ReadBoundedFile(*file, FileLimits::kText, text, error)) {
            Log::Error(std::string(path) + std::string(ext) + ": " + error);
            return std::nullopt;
        }
        texts_[std::string(path)] = text;
        return text;
    }
    return std::nullopt;
}

std::optional<Json> Resources::LoadJson(std::string_view path) {
    std::optional<std::string> text = LoadText(path);
    if (!text) return std::nullopt;
    const TemplateCache cache(cacheDir_);
    if (std::optional<Json> tree = cache.Read(path, *text)) return tree;
    Json tree = Json::parse(*text, nullptr, false);
    if (!tree.is_discarded()) cache.Write(path, *text, tree);
    // May hold a discarded value, so callers test both the optional and is_discarded(). Text that
    // does not parse is not written to the cache.
    return tree;
}

void Resources::UnloadUnused() {
    // LoadText returns copies, so no caller's string is affected. The counter below counts calls,
    // even those that found nothing to release.
    texts_.clear();
    ++unloadCount_;
}

namespace {
// A settings file's JSON object, or none after an error naming the file.
std::optional<Json> ParseSettingsObject(const std::optional<std::string>& text, const std::string& file) {
    // An absent settings file is not an error here: the loaders return false without a message of
    // their own.
    if (!text) return std::nullopt;
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(file + ": not valid JSON");
        return std::nullopt;
    }
    return j;
}
}  // namespace

bool Resources::LoadPhysicsTuning(std::string_view path) {
    std::string file = std::string(path) + ".json";
    std::optional<Json> parsed = ParseSettingsObject(LoadText(path), file);
    if (!parsed) return false;
    const Json& j = *parsed;
    // Work on a copy, so a bad field further down cannot leave half of a file applied. Fields the
    // file omits keep their current values, not the defaults.
    PhysicsTuning t = physicsTuning_;
    // A bad field is named and the whole file refused: the tuning stays as it was.
    auto number = [&](const char* field, double low, bool lowIncluded, double high, const char* expected,
                      auto& out) {
        if (!j.contains(field)) return true;
        const Json& v = j[field];
        // Taken from the type of the target: for the int solverIterations, 5 is accepted and 5.0
        // refused.
        const bool integral = std::is_integral_v<std::remove_reference_t<decltype(out)>>;
        const double d = v.is_number() ? v.get<double>() : 0;
        if (!v.is_number() || (integral && !v.is_number_integer()) || !(lowIncluded ? d >= low : d > low) ||
            !(d <= high)) {
            Log::Error(file + ": $." + field + ": expected " + expected);
            return false;
        }
        // The range test comes first, so the cast to int never sees a value that does not fit.
        out = static_cast<std::remove_reference_t<decltype(out)>>(d);
        return true;
    };
    // Stops at the first bad field, so one error is logged per attempt. A sleepSeconds of 0 is
    // refused because its lower bound is excluded; a solverResidualThreshold of 0 is allowed.
    if (!number("sleepSeconds", 0, false, 60, "seconds above 0 and at most 60", t.sleepSeconds) ||
        !number("solverIterations", 1, true, 100, "a whole number from 1 to 100", t.solverIterations) ||
        !number("solverResidualThreshold", 0, true, 1, "a number from 0 to 1", t.solverResidualThreshold) ||
        !number("maxAngularSpeed", 0, false, 10000, "radians per second above 0 and at most 10000", t.maxAngularSpeed))
        return false;
    physicsTuning_ = t;
    return true;
}

bool Resources::LoadLayers(std::string_view path) {
    std::string file = std::string(path) + ".json";
    std::optional<Json> parsed = ParseSettingsObject(LoadText(path), file);
    if (!parsed) return false;
    const Json& j = *parsed;
    // Names come before "ignore", whose pairs are looked up among them. Unlike the physics tuning,
    // entries take effect as they are read.
    if (j.contains("layers")) {
        const Json& l = j["layers"];
        if (!l.is_array() || l.size() > LayerTable::kCount) {
            Log::Error(file + ": $.layers: expected an array of at most 32 names");
            return false;
        }
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (!l[i].is_string()) {
                Log::Error(file + ": $.layers[" + std::to_string(i) + "]: expected a name");
                return false;
            }
            // The position in the array is the layer number: in ["A", "B"], "B" names layer 1.
            layers_.SetName(static_cast<int>(i), l[i].get<std::string>());
        }
    }
    if (j.contains("ignore")) {
        const Json& ig = j["ignore"];
        for (std::size_t i = 0; ig.is_array() && i < ig.size(); ++i) {
            const Json& pair = ig[i];
            // Starting at -1 lets one test below catch both a malformed pair and an unknown name.
            int a = -1, b = -1;
            if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
                a = layers_.NameToLayer(pair[0].get<std::string>());
                b = layers_.NameToLayer(pair[1].get<std::string>());
            }
            if (a < 0 || b < 0) {
                Log::Error(file + ": $.ignore[" + std::to_string(i) + "]: expected two known layer names");
                return false;
            }
            // Pairs are only switched off here; those the file does not list keep their setting.
            layers_.SetCollides(a, b, false);
        }
    }
    return true;
}

}  // namespace engine
