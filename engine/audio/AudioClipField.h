#pragma once
// Lets components hold sound clips as content fields: "sound": "Sounds/Effects/Dash".
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

template <>
struct FieldTraits<AudioClipPtr> {
    static bool Read(const Json& j, AudioClipPtr& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string()) {
            ctx.Error(std::string("expected a sound clip path, found ") + JsonTypeName(j));
            return false;
        }
        if (!ctx.resources) {
            ctx.Error("sound clip \"" + j.get<std::string>() + "\" cannot be loaded here (no resources)");
            return false;
        }
        out = AudioClipLibrary::Of(*ctx.resources).Load(j.get<std::string>());
        if (!out) {
            ctx.Error("no sound clip \"" + j.get<std::string>() + "\"");
            return false;
        }
        return true;
    }
    static void Write(Json& j, const AudioClipPtr& c) { j = c ? Json(c->name()) : Json(nullptr); }
    static void Clone(const AudioClipPtr& s, AudioClipPtr& d, CloneContext&) { d = s; }
};

}  // namespace engine
