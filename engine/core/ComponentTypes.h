#pragma once
#include <memory>
#include <string>

namespace engine {

class Component;
struct CloneContext;

/// What the scene needs to know of component types to name and copy components. The
/// type registry (engine/reflect, which sits above core) installs itself here when it is
/// first used, so core itself knows nothing of registered fields.
class ComponentTypes {
public:
    /// Content name of the component's type, or null when the type is not registered.
    virtual const std::string* NameOf(const Component& c) const = 0;
    /// New component of the same type with default fields (null when not registered).
    virtual std::unique_ptr<Component> CreateLike(const Component& original) const = 0;
    /// Copies every registered field, remapping references into the cloned subtree.
    virtual void CopyFields(const Component& src, Component& dst, CloneContext& ctx) const = 0;

    /// The installed registry; null while no component type has been registered.
    static const ComponentTypes* Installed() { return installed_; }
    static void Install(const ComponentTypes* types) { installed_ = types; }

protected:
    ~ComponentTypes() = default;

private:
    static inline const ComponentTypes* installed_ = nullptr;
};

}  // namespace engine
