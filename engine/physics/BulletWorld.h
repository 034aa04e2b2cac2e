#pragma once
// Private to engine/physics: Bullet's dynamics world, told which objects the step may skip.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

// A body that sleeps is left out of Bullet's list of simulated bodies, so the per-body
// passes of a step (prediction, integration, deactivation, forces) never visit the
// hundreds of planks lying in bridges or on the ground. For a sleeper those passes do
// nothing (its velocities and forces are zero), so leaving it out changes no result. It is
// listed again as soon as it wakes: before the step when our code woke it, and right after
// the solver when Bullet woke it (an island it joined), before the step integrates it.
// The bounds pass also stamps every object it finds awake with the step, which tells the
// pair bookkeeping what Bullet saw asleep without a look at every pair. It looks only at
// what can be awake: the listed bodies and the moving lone objects. Static lone objects
// always sleep, and Bullet never wakes a static or kinematic object by itself, so the
// objects it refreshes (and their order, the world's) are those of a pass over them all.
class BulletWorld : public btDiscreteDynamicsWorld {
public:
    BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config, const std::uint32_t& stepSerial);

    void updateAabbs() override;
    // The island pass over the dynamic bodies only: Bullet's own pass tags every object,
    // though statics and kinematics are never in an island. Same tags, same unions, same
    // order, so the islands (and the solver's order) are those of Bullet's pass.
    void calculateSimulationIslands() override;
    // Bullet's own island pass instead (the bare-step reference measures stock Bullet).
    void UseBulletIslandPass(bool on) { bulletIslands_ = on; }
    // A body re-added as static or kinematic gets the island tag Bullet's pass would have
    // given it; ours never looks at it again.
    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void solveConstraints(btContactSolverInfo& info) override;
    // Dynamic bodies turn no faster than this (rad/s) once the solver is done: a spin kick on a
    // light body would otherwise reach hundreds of turns a second and carry it through the ground.
    float maxAngularSpeed = 50;
    // Kinematic bodies that are awake are all listed: no pass over every object for them.
    void saveKinematicState(btScalar timeStep) override;

    // After a step: sleeping bodies leave the list (its order otherwise kept).
    void UnlistSleeping();
    // Wakes a body, listing it again if it was unlisted. Every wake-up of ours goes through
    // here: a kinematic body wakes in no other way.
    void Wake(btRigidBody* body);
    // The unlisted dynamic bodies Bullet woke are listed again.
    void RelistWokenDynamic();
    // Lone objects that move (kinematic: triggers on bodies, motor capsules), the only lone
    // ones that can be awake. Added once in the world, removed before they leave it.
    void AddMoving(btCollisionObject* o);
    void RemoveMoving(btCollisionObject* o);
    // A listed one is woken or put to sleep only through here: the bounds pass looks at the
    // awake ones alone (listed first).
    void SetMovingAwake(btCollisionObject* o, bool awake);
    int movingCount() const { return static_cast<int>(moving_.size()); }
    int awakeMovingCount() const { return awakeMoving_; }
    const btCollisionObject* movingObject(int i) const { return moving_[static_cast<std::size_t>(i)]; }
    // Before Bullet removes a body: it forgets it if it was unlisted.
    void Forget(btRigidBody* body);
    int unlistedCount() const { return static_cast<int>(unlistedKinematic_.size() + unlistedDynamic_.size()); }
    int listedCount() const { return m_nonStaticRigidBodies.size(); }
    const btRigidBody* nonStaticBody(int i) const { return m_nonStaticRigidBodies[i]; }
    // What the bounds passes found awake since the last Clear: the pair bookkeeping looks
    // at their pairs only.
    const std::vector<const btCollisionObject*>& awakeObjects() const { return awake_; }
    void ClearAwake() { awake_.clear(); }

private:
    const std::uint32_t* stepSerial_;
    std::vector<const btCollisionObject*> awake_;
    // A moving lone object's user index 3 is its place here (-1 while not listed); the
    // first awakeMoving_ are those awake.
    std::vector<btCollisionObject*> moving_;
    int awakeMoving_ = 0;
    void SwapMoving(int a, int b);
    // Objects picked by world index (bit i: object i of the world), then visited in the
    // world's order without a sort.
    std::vector<std::uint64_t> marks_;
    void ClearMarks();
    void Mark(const btCollisionObject* o);
    template <class Visit>
    void ForEachMarked(Visit&& visit);
    std::vector<btCollisionObject*> islandBodies_;  // the dynamic bodies, in world order
    bool bulletIslands_ = false;
    // An unlisted body's user index 2 is its place in its vector (-1 while listed).
    std::vector<btRigidBody*> unlistedKinematic_, unlistedDynamic_;
    std::vector<btRigidBody*>& UnlistedOf(const btRigidBody* b) {
        return b->isKinematicObject() ? unlistedKinematic_ : unlistedDynamic_;
    }
    void Relist(btRigidBody* b);
};

}  // namespace engine::physics_detail
