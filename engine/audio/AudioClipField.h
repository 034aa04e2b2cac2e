/*
 * Connects clip fields to the clip library: reading turns a path into the library's shared clip,
 * and cloning a component copies the pointer, not the samples.
 */
#pragma once
// Lets components hold sound clips as content fields: "sound": "Sounds/Effects/Dash".
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

template <>
struct FieldTraits<AudioClipPtr> {
    static bool Read(const Json& j, AudioClipPtr& out, LoadContext& ctx) {
        // Null is a valid value meaning no clip; it succeeds without needing resources.
        if (JsonIsNull(j)) {
            out = nullptr;
            return true;
        }
        const std::string* path = JsonStringOf(j);
        if (!path) {
            ctx.Error(std::string("expected a sound clip path, found ") + JsonTypeName(j));
            return false;
        }
        if (!ctx.resources) {
            ctx.Error("sound clip \"" + *path + "\" cannot be loaded here (no resources)");
            return false;
        }
        // On failure the field has already become null, whereas the earlier errors leave its
        // former value in place.
        out = AudioClipLibrary::Of(*ctx.resources).Load(*path);
        if (!out) {
            ctx.Error("no sound clip \"" + *path + "\"");
            return false;
        }
        return true;
    }
    static void Write(Json& j, const AudioClipPtr& c) {
        if (c) WriteString(j, c->name());
        else WriteNull(j);
    }
    static void Clone(const AudioClipPtr& s, AudioClipPtr& d, CloneContext&) { d = s; }
};

}  // namespace engine
