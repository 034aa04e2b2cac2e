/*
 * Runs tweens from a pool of records, with one ordered list of entries per clock. Start fills a
 * record and appends an entry to its clock's list; Advance walks that list and Step takes each
 * record through its delay, Begin, Apply and finally Finish. Ending a tween just marks its record
 * dead, and Compact later frees the slot and raises its generation so that old handles stop
 * matching. An entry owns a record while its serial equals the record's placement, which lets a
 * tween move between lists without searching for its old entry.
 */
#include "engine/tween/TweenSystem.h"

#include <cmath>
#include <deque>
#include <vector>

#include "engine/core/FreeSlots.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// One list per UpdateMode value. ListOf uses the enum value itself as the index, so a new mode
// needs this count raised too.
constexpr int kLists = 3;
constexpr int kMaxShakePoints = 64;

int ListOf(UpdateMode m) { return static_cast<int>(m); }

// Heading in degrees measured from +z: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float YawOf(Vector3 dir) { return std::atan2(dir.x, dir.z) * Mathf::Rad2Deg; }

// Takes the chosen axes from value and leaves the others as they are. Mask 5, for example,
// replaces x and z and keeps y.
Vector3 Masked(Vector3 current, Vector3 value, std::uint8_t axes) {
    if (axes & 1) current.x = value.x;
    if (axes & 2) current.y = value.y;
    if (axes & 4) current.z = value.z;
    return current;
}
}  // namespace

struct TweenSystem::Record {
    // Hot: read every update.
    std::uint32_t generation = 0;
    std::uint32_t placement = 0;  // serial of the list entry that owns this record
    TweenKind kind = TweenKind::Custom;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    UpdateMode mode = UpdateMode::Normal;
    std::uint8_t axes = 7;
    bool inUse = false;
    // The tween has ended, but its slot stays taken until Compact, so references held further up
    // the call stack do not turn into another tween.
    bool dead = false;
    bool started = false;
    // Kept apart from started: it tells a custom tween's function which call is its first, and is
    // set by Apply rather than Begin.
    bool applyStarted = false;
    // Set on entry to Finish, before user code runs, so a callback that kills or retargets its own
    // tween cannot finish or restart it halfway.
    bool finishing = false;
    bool fadeOut = true;
    int loops = 1;
    int loopsDone = 0;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    // Valid as long as lifeOwner holds the object, so the two are set and cleared together.
    Life* life = nullptr;  // raw view of lifeOwner (null: no target)
    Transform* transform = nullptr;
    Vector3 from, to;
    Quaternion qfrom, qto;
    float yawFrom = 0, yawTo = 0, pitch = 0, roll = 0;
    // Cold.
    const void* key = nullptr;
    std::shared_ptr<Life> lifeOwner;
    Vector3 strength;
    int vibrato = 10;
    float randomness = 90;
    std::vector<Vector3> points;
    TweenApply apply;
    TweenCallback onUpdate;
    TweenCallback onComplete;
};

struct TweenSystem::Impl {
    struct Entry {
        std::uint32_t index;
        std::uint32_t serial;
    };
    std::deque<Record> records;  // stable addresses while callbacks create more
    std::vector<std::uint32_t> free;
    std::vector<Entry> lists[kLists];
    // Starts at 1 because placement 0 marks a freed record that no entry owns.
    std::uint32_t nextSerial = 1;
    // Number of Advance calls on the stack. Above zero, Compact leaves the lists alone, as a loop
    // is still indexing them.
    int depth = 0;
};

TweenSystem::TweenSystem() : impl_(std::make_unique<Impl>()), life_(std::make_shared<Life>()) {
    // Records for a busy race made up front: starting a tween then takes no new block.
    constexpr std::uint32_t kReserved = 128;
    Impl& m = *impl_;
    m.records.resize(kReserved);
    m.free.reserve(kReserved * 2);
    // Pushed from high to low, which leaves index 0 at the back of the free list.
    for (std::uint32_t i = kReserved; i-- > 0;) m.free.push_back(i);
    for (auto& list : m.lists) list.reserve(kReserved);
}

// Handles share this flag, so after destruction System() returns null and they never follow their
// raw system pointer.
TweenSystem::~TweenSystem() { life_->alive = false; }

TweenSystem& TweenSystem::Of(Scene& scene) {
    if (auto* s = scene.GetSystem<TweenSystem>()) return *s;
    return scene.AddSystem<TweenSystem>();
}

Tween TweenSystem::Start(TweenSpec spec) {
    Impl& m = *impl_;
    const std::uint32_t index = TakeSlot(m.records, m.free);
    Record& r = m.records[index];
    // The record may have served an earlier tween, so its settings are written again here. Start
    // values are left out because Begin fills them before Apply reads them.
    r.inUse = true;
    r.dead = false;
    r.started = false;
    r.applyStarted = false;
    r.finishing = false;
    r.kind = spec.kind;
    // A shake moves along its points at an even pace unless SetEase changes it.
    r.ease = spec.kind == TweenKind::Shake ? Ease::Linear : Ease::OutQuad;
    r.loopType = LoopType::Restart;
    r.mode = spec.mode;
    r.axes = spec.axes;
    r.loops = 1;
    r.loopsDone = 0;
    r.duration = spec.duration;
    r.delay = 0;
    r.elapsed = 0;
    r.key = spec.key;
    r.lifeOwner = std::move(spec.life);
    r.life = r.lifeOwner.get();
    r.transform = spec.transform;
    r.to = spec.to;
    r.qto = spec.toRotation;
    r.strength = spec.strength;
    r.vibrato = spec.vibrato;
    r.randomness = spec.randomness;
    r.fadeOut = spec.fadeOut;
    r.apply = std::move(spec.apply);
    r.onUpdate = nullptr;
    r.onComplete = std::move(spec.onComplete);
    r.placement = m.nextSerial++;
    // Appending keeps start order. An entry added while this same list is being advanced lies past
    // that pass's limit and gets its first step in the next one.
    m.lists[ListOf(r.mode)].push_back({index, r.placement});
    return Tween(this, life_, index, r.generation);
}

// The generation check rejects a handle whose slot has since been reused. Dead records are refused
// at once, before Compact frees them, so a handle already reads inactive inside its completion
// callback.
TweenSystem::Record* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= impl_->records.size()) return nullptr;
    Record& r = impl_->records[index];
    return (r.inUse && !r.dead && r.generation == generation) ? &r : nullptr;
}

const TweenSystem::Record* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) const {
    return const_cast<TweenSystem*>(this)->Find(index, generation);
}

// Lookups walk the clocks' lists (the running tweens), not every record: killing the
// tweens of an object every physics step stays cheap however many records exist.
int TweenSystem::Kill(const void* key, bool complete) {
    // Tweens without a target have a null key, so a null argument must not match them.
    if (!key) return 0;
    Impl& m = *impl_;
    int n = 0;
    for (int l = 0; l < kLists; ++l) {
        // The size is read again each time and the entry is copied, because a completion callback
        // may start tweens and make the vector grow or move.
        for (std::size_t i = 0; i < m.lists[l].size(); ++i) {
            const Impl::Entry e = m.lists[l][i];
            Record& r = m.records[e.index];
            if (r.placement != e.serial || !r.inUse || r.dead || r.key != key) continue;
            KillRecord(r, complete);
            ++n;
        }
    }
    return n;
}

int TweenSystem::CountOf(const void* key) const {
    const Impl& m = *impl_;
    int n = 0;
    for (int l = 0; l < kLists; ++l)
        for (const Impl::Entry& e : m.lists[l]) {
            const Record& r = m.records[e.index];
            // A target can die between two steps, before its tween is marked dead, so its life is
            // checked here as well.
            if (r.placement == e.serial && r.inUse && !r.dead && r.key == key && (!r.life || r.life->alive)) ++n;
        }
    return n;
}

int TweenSystem::activeCount() const {
    const Impl& m = *impl_;
    int n = 0;
    for (int l = 0; l < kLists; ++l)
        for (const Impl::Entry& e : m.lists[l]) {
            const Record& r = m.records[e.index];
            if (r.placement == e.serial && r.inUse && !r.dead && (!r.life || r.life->alive)) ++n;
        }
    return n;
}

void TweenSystem::OnFixedStep(Scene&, float dt) { Advance(ListOf(UpdateMode::Fixed), dt); }

// Normal runs first, so a real-time tween started by one of its callbacks already gets a step in
// this same frame.
void TweenSystem::OnAfterUpdate(Scene& scene) {
    Advance(ListOf(UpdateMode::Normal), scene.time().deltaTime());
    Advance(ListOf(UpdateMode::RealTime), scene.time().unscaledDeltaTime());
}

// Ends the tweens without callbacks. The compaction then drops their captured functions and target
// references and makes the handles inactive.
void TweenSystem::OnShutdown(Scene&) {
    for (Record& r : impl_->records)
        if (r.inUse) r.dead = true;
    for (int l = 0; l < kLists; ++l) Compact(l);
}

void TweenSystem::Advance(int list, float dt) {
    Impl& m = *impl_;
    ++m.depth;
    // Fixed before the loop, so tweens that callbacks start or retarget wait for the next pass
    // instead of receiving this dt as well.
    const std::size_t n = m.lists[list].size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied because a callback may append to this list and move its storage. The record can
        // stay a reference, since the deque does not move its elements when it grows at the end.
        const Impl::Entry e = m.lists[list][i];
        Record& r = m.records[e.index];
        // A retargeted tween can have two entries in one list; the serial test makes sure it is
        // stepped through the newer one alone.
        if (r.placement != e.serial || r.dead) continue;
        Step(r, dt);
    }
    --m.depth;
    Compact(list);
}

void TweenSystem::Step(Record& r, float dt) {
    // Checked before anything else, because Begin and Apply use the target's transform without
    // testing it.
    if (r.life && !r.life->alive) {
        r.dead = true;  // the target is gone: end without callbacks
        return;
    }
    if (r.delay > 0) {
        r.delay -= dt;
        if (r.delay > 0) return;
        // The time left over after the delay goes to the motion: a delay of 0.05 with a dt of 0.08
        // starts the tween 0.03 seconds in.
        dt = -r.delay;
        r.delay = 0;
    }
    if (!r.started) Begin(r);
    r.elapsed += dt;
    // A zero or negative duration finishes on the first step, whatever the loop count, and so
    // never reaches the divisions below.
    bool finished = r.duration <= 0;
    if (!finished) {
        // Folds a huge backlog of an endless tween in one go instead of loop by loop. With
        // duration 0.5 and elapsed 600.25, whole is 1200, which leaves 0.25 elapsed.
        if (r.loops < 0 && r.elapsed > r.duration * 1000.0f) {
            float whole = std::floor(r.elapsed / r.duration);
            r.elapsed -= whole * r.duration;
            r.loopsDone += static_cast<int>(whole);
        }
        // One long step may cross several loops. With two loops of 0.5 seconds, an elapsed 0.6
        // becomes loop 1 at 0.1; an elapsed 1.1 leaves 0.6 after the first loop and finishes.
        while (r.elapsed >= r.duration) {
            if (r.loops >= 0 && r.loopsDone + 1 >= r.loops) {
                finished = true;
                break;
            }
            ++r.loopsDone;
            r.elapsed -= r.duration;
        }
    }
    if (finished) {
        Finish(r, true);
        return;
    }
    const float t = r.elapsed / r.duration;
    // Odd loops of a yoyo replay the same curve in reverse: t = 0.25 is eased as 0.75.
    const bool backwards = r.loopType == LoopType::Yoyo && (r.loopsDone & 1);
    Apply(r, EaseValue(r.ease, backwards ? 1.0f - t : t));
    // Apply may run a custom setter that kills this tween, so dead is tested again before the
    // callback.
    if (r.onUpdate && !r.dead) r.onUpdate();
}

// Reads the start values on the first step after the delay, and again after Retarget, so they
// reflect where the target is at that moment.
void TweenSystem::Begin(Record& r) {
    r.started = true;
    Transform* t = r.transform;
    switch (r.kind) {
        case TweenKind::Position: r.from = t->position(); break;
        case TweenKind::LocalPosition: r.from = t->localPosition(); break;
        case TweenKind::Rotation: r.qfrom = t->rotation(); break;
        case TweenKind::LocalRotation: r.qfrom = t->localRotation(); break;
        case TweenKind::LocalScale: r.from = t->localScale(); break;
        case TweenKind::LookAtY: {
            Vector3 e = t->eulerAngles();
            r.pitch = e.x;
            r.roll = e.z;
            r.yawFrom = e.y;
            Vector3 d = r.to - t->position();
            d.y = 0;
            // A target straight above or below gives no heading, so the current yaw is kept.
            float target = d.sqrMagnitude() < 1e-10f ? r.yawFrom : YawOf(d);
            // Adding the signed difference lets the yaw run past 360: from 350 with a difference
            // of 20 it ends at 370 instead of turning back to 10.
            r.yawTo = r.yawFrom + Mathf::DeltaAngle(r.yawFrom, target);
            break;
        }
        case TweenKind::Shake: {
            r.from = t->localPosition();
            int n = static_cast<int>(std::lround(static_cast<float>(r.vibrato) * r.duration));
            // At least two segments leave room for one swing between the zero end points. A
            // vibrato of 10 over 0.5 seconds gives n = 5.
            n = std::clamp(n, 2, kMaxShakePoints);
            // Points 0 and n stay zero, so the shake starts and ends on the position it began
            // from.
            r.points.assign(static_cast<std::size_t>(n) + 1, Vector3::zero());
            Vector3 dir = random_.onUnitSphere();
            for (int i = 1; i < n; ++i) {
                if (i > 1) {
                    // Swing back roughly opposite the previous offset, within the randomness cone.
                    Vector3 axis = Vector3::Cross(dir, random_.onUnitSphere());
                    // A random vector nearly parallel to dir gives no usable axis. Up is tried
                    // next, and right serves when dir itself is vertical.
                    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(dir, Vector3::up());
                    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::right();
                    float angle = random_.Range(-r.randomness, r.randomness);
                    dir = (Quaternion::AngleAxis(angle, axis) * -dir).normalized();
                }
                // With n = 5 the fading swings have sizes 0.8, 0.6, 0.4 and 0.2.
                float amplitude = r.fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
                r.points[static_cast<std::size_t>(i)] = Vector3::Scale(dir * amplitude, r.strength);
            }
            break;
        }
        case TweenKind::Custom:
        case TweenKind::Call: break;
    }
}

// Writes the value for eased progress e, which may lie outside 0 to 1 for Back and Elastic; the
// unclamped interpolation lets that overshoot through.
void TweenSystem::Apply(Record& r, float e) {
    Transform* t = r.transform;
    switch (r.kind) {
        case TweenKind::Position: {
            Vector3 v = Vector3::LerpUnclamped(r.from, r.to, e);
            // The unmasked axes are read afresh on each update, so another tween or other code can
            // drive them at the same time.
            t->setPosition(r.axes == 7 ? v : Masked(t->position(), v, r.axes));
            break;
        }
        case TweenKind::LocalPosition: {
            Vector3 v = Vector3::LerpUnclamped(r.from, r.to, e);
            t->setLocalPosition(r.axes == 7 ? v : Masked(t->localPosition(), v, r.axes));
            break;
        }
        case TweenKind::LocalScale: {
            Vector3 v = Vector3::LerpUnclamped(r.from, r.to, e);
            t->setLocalScale(r.axes == 7 ? v : Masked(t->localScale(), v, r.axes));
            break;
        }
        case TweenKind::Rotation: t->setRotation(Quaternion::SlerpUnclamped(r.qfrom, r.qto, e)); break;
        case TweenKind::LocalRotation: t->setLocalRotation(Quaternion::SlerpUnclamped(r.qfrom, r.qto, e)); break;
        case TweenKind::LookAtY:
            t->setRotation(Quaternion::Euler(r.pitch, r.yawFrom + (r.yawTo - r.yawFrom) * e, r.roll));
            break;
        case TweenKind::Shake: {
            const int n = static_cast<int>(r.points.size()) - 1;
            float s = Mathf::Clamp01(e) * static_cast<float>(n);
            // At e = 1, s equals n, and the cap keeps i + 1 inside the points. With n = 5, e = 0.5
            // gives s = 2.5, halfway between points 2 and 3.
            int i = std::min(static_cast<int>(s), n - 1);
            Vector3 off = Vector3::LerpUnclamped(r.points[static_cast<std::size_t>(i)],
                                                 r.points[static_cast<std::size_t>(i) + 1], s - static_cast<float>(i));
            t->setLocalPosition(r.from + off);
            break;
        }
        case TweenKind::Custom:
            if (r.apply) {
                // True once in the tween's life, so later loops reuse the start value read on the
                // first.
                bool first = !r.applyStarted;
                r.applyStarted = true;
                r.apply(e, first);
            }
            break;
        case TweenKind::Call: break;
    }
}

void TweenSystem::Finish(Record& r, bool runCallback) {
    if (r.finishing) return;
    r.finishing = true;
    // Completing early through a kill also reports the full number of loops.
    if (r.loops > 0) r.loopsDone = r.loops;
    // Where the last loop ends: a yoyo with an even loop count is back at its start.
    bool atStart = r.loopType == LoopType::Yoyo && r.loops > 0 && (r.loops % 2) == 0;
    // Two yoyo loops end at eased 0, three at 1. Passing 1 directly lands on the end value without
    // the rounding of the curve.
    Apply(r, atStart ? EaseValue(r.ease, 0.0f) : 1.0f);
    if (r.onUpdate) r.onUpdate();
    // Marked dead after the last update callback but before completion, so code in onComplete that
    // kills by the same key skips this tween.
    r.dead = true;
    if (runCallback && r.onComplete) r.onComplete();
}

// Marks the tween dead and leaves the slot to the next Compact of its list. A completing kill of
// an endless tween, or of one whose target is gone, ends silently.
void TweenSystem::KillRecord(Record& r, bool complete) {
    if (r.dead || r.finishing) return;
    if (complete && r.loops >= 0 && (!r.life || r.life->alive)) {
        // A tween completed during its delay has no start values yet, and a shake would have no
        // points for Apply to index.
        if (!r.started) Begin(r);
        Finish(r, true);
        return;
    }
    r.dead = true;
}

// Expects an index that Find has just accepted. Rotations are refused because their end is qto,
// not to; shakes and custom tweens do not use to either.
void TweenSystem::Retarget(std::uint32_t index, Vector3 to, float duration) {
    Impl& m = *impl_;
    Record& r = m.records[index];
    if (r.finishing) return;
    switch (r.kind) {
        case TweenKind::Position:
        case TweenKind::LocalPosition:
        case TweenKind::LocalScale:
        case TweenKind::LookAtY: break;
        default: return;
    }
    r.to = to;
    r.duration = duration;
    r.started = false;
    r.elapsed = 0;
    r.delay = 0;
    r.loopsDone = 0;
    // To the end of its clock's list, where a new tween would go; the old entry goes stale.
    r.placement = m.nextSerial++;
    m.lists[ListOf(r.mode)].push_back({index, r.placement});
}

// Removes finished and stale entries in place, keeping the rest in start order.
void TweenSystem::Compact(int list) {
    Impl& m = *impl_;
    if (m.depth > 0) return;
    auto& l = m.lists[list];
    std::size_t w = 0;
    for (std::size_t i = 0; i < l.size(); ++i) {
        const Impl::Entry e = l[i];
        Record& r = m.records[e.index];
        if (r.placement != e.serial) continue;  // moved to another clock or freed
        if (r.dead) {
            r.inUse = false;
            r.placement = 0;
            // Outdated handles to this slot stop matching from here on, before the index returns
            // to the free list.
            ++r.generation;
            r.life = nullptr;
            r.lifeOwner.reset();
            r.transform = nullptr;
            r.key = nullptr;
            // Clearing the functions releases whatever they captured, instead of holding it until
            // the slot is reused.
            r.apply = nullptr;
            r.onUpdate = nullptr;
            r.onComplete = nullptr;
            r.points.clear();
            m.free.push_back(e.index);
            continue;
        }
        l[w++] = e;
    }
    l.resize(w);
}

// ---- Tween handle --------------------------------------------------------------------

TweenSystem* Tween::System() const { return (systemLife_ && systemLife_->alive) ? system_ : nullptr; }

Tween& Tween::SetEase(Ease ease) {
    if (TweenSystem* s = System())
        if (auto* r = s->Find(index_, generation_)) r->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenSystem* s = System())
        if (auto* r = s->Find(index_, generation_)) {
            // Zero counts as one play, and any negative count becomes -1, the endless form.
            r->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
            r->loopType = type;
        }
    return *this;
}

Tween& Tween::SetUpdate(UpdateMode mode) {
    if (TweenSystem* s = System())
        if (auto* r = s->Find(index_, generation_)) {
            // Returning early keeps the tween's place in the order of its list.
            if (r->mode == mode) return *this;
            r->mode = mode;
            // The new serial makes the entry in the old list stale; that list's next Compact drops
            // it.
            r->placement = s->impl_->nextSerial++;
            s->impl_->lists[ListOf(mode)].push_back({index_, r->placement});
        }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // On a tween already moving this acts as a pause: it resumes from its current elapsed time
    // with the same start values.
    if (TweenSystem* s = System())
        if (auto* r = s->Find(index_, generation_)) r->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback fn) {
    if (TweenSystem* s = System())
        if (auto* r = s->Find(index_, generation_)) r->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(TweenCallback fn) {
    if (TweenSystem* s = System())
        if (auto* r = s->Find(index_, generation_)) r->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::Retarget(Vector3 to, float duration) {
    if (TweenSystem* s = System())
        if (s->Find(index_, generation_)) s->Retarget(index_, to, duration);
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenSystem* s = System())
        if (auto* r = s->Find(index_, generation_)) s->KillRecord(*r, complete);
}

bool Tween::IsActive() const {
    TweenSystem* s = System();
    if (!s) return false;
    const auto* r = s->Find(index_, generation_);
    // Also false when the target has died but the tween has not been stepped since.
    return r && (!r->life || r->life->alive);
}

float Tween::Elapsed() const {
    TweenSystem* s = System();
    const auto* r = s ? s->Find(index_, generation_) : nullptr;
    // An ended tween reads 0 here, not its final time.
    return r ? r->elapsed : 0.0f;
}

int Tween::CompletedLoops() const {
    TweenSystem* s = System();
    const auto* r = s ? s->Find(index_, generation_) : nullptr;
    return r ? r->loopsDone : 0;
}

}  // namespace engine
