/*
 * Turns the steering of an AI state controller into joystick input for the user's racer. NewBrain
 * builds the controller and the skill user from the AI racer template, on creation and again at
 * each Home. Each Update then reads the brain's steering velocity, scales it to a stick
 * deflection, rotates it into the camera's frame and hands it to the move joystick. The racer's
 * own speed and the camera heading both enter that conversion, so a change to either is followed
 * in the next frame.
 */
#include "game/ai/Autopilot.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Joystick.h"
#include "game/ai/AISkillUser.h"
#include "game/ai/StateController.h"
#include "game/arena/Map.h"
#include "game/arena/TeamPlayer.h"
#include "game/control/CamTPS.h"
#include "game/control/JoystickManagerTPS.h"
#include "game/control/PlayerControllerTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/skills/SkillManager.h"

namespace game {

LUMBER_COMPONENT(Autopilot);

using engine::Quaternion;
using engine::Vector3;

Autopilot* Autopilot::Attach(engine::Scene& scene) {
    PlayerTPS* p = scene.FindObjectOfType<PlayerTPS>();
    if (!p) {
        engine::Log::Error("Autopilot: the scene has no user racer");
        return nullptr;
    }
    if (Autopilot* a = p->GetComponent<Autopilot>()) return a;
    return p->object().AddComponent<Autopilot>();
}

void Autopilot::Awake() {
    BVBehaviour::Awake();
    // Taken before anything moves the racer here, since each return to Home puts it back at this
    // spot.
    _startPosition = transform().position();
    if (Game* g = game()) g->onStateChange().Add(this, [this](Game::States s) { OnGameStateChange(s); });
    NewBrain();
}

void Autopilot::NewBrain() {
    // The skill user goes together with the brain: its loop ends for good once its controller has
    // stopped, so it could not serve the next race.
    if (StateController* old = _brain.get()) scene().Destroy(old);
    if (AISkillUser* old = _skillUser.get()) scene().Destroy(old);
    StateController* brain = object().AddComponent<StateController>();
    _brain = brain;
    // The same tuning as the AI racers, so an autopilot race is a fair one.
    engine::Resources* r = scene().resources();
    engine::SceneObject* proto = r ? r->LoadTemplate("Racers/AIRacer") : nullptr;
    // Without the template the brain stays, with its default tuning, and no skill user is added.
    if (!proto) return;
    if (StateController* tuning = proto->GetComponent<StateController>()) {
        // Assigning whole state objects brings over all their fields, `_moveSpeed` among them. A
        // new tuning field on StateController itself needs its own line below.
        brain->searchingForPlankState = tuning->searchingForPlankState;
        brain->moveTowardPlankState = tuning->moveTowardPlankState;
        brain->moveTowardBridgeState = tuning->moveTowardBridgeState;
        brain->buildBridgeState = tuning->buildBridgeState;
        brain->moveTowardNextZoneState = tuning->moveTowardNextZoneState;
        brain->moveTowardChestState = tuning->moveTowardChestState;
        brain->_minStartDelay = tuning->_minStartDelay;
        brain->_maxStartDelay = tuning->_maxStartDelay;
        brain->reachThreshold = tuning->reachThreshold;
        brain->_lookAtMinSpeed = tuning->_lookAtMinSpeed;
        brain->_lookAtMaxSpeed = tuning->_lookAtMaxSpeed;
        brain->_stuckTime = tuning->_stuckTime;
        brain->_noProgressTime = tuning->_noProgressTime;
        brain->_detourTime = tuning->_detourTime;
        brain->_detourDistance = tuning->_detourDistance;
    }
    // Skills on the AI racers' rule and delays, pressed through the on-screen buttons.
    if (AISkillUser* tuning = proto->GetComponent<AISkillUser>()) {
        AISkillUser* user = object().AddComponent<AISkillUser>();
        user->_minDelay = tuning->_minDelay;
        user->_maxDelay = tuning->_maxDelay;
        // Set explicitly because AISkillUser would otherwise look for the controller on an
        // AIPlayer.
        user->_stateController = brain;
        user->_skillManager = GetComponent<SkillManager>();
        user->_buttons = {"SkillButton0", "SkillButton1"};
        _skillUser = user;
    }
}

void Autopilot::OnGameStateChange(Game::States state) {
    if (state != Game::States::Home) return;
    if (PlayerTPS* p = GetComponent<PlayerTPS>()) {
        p->SetPosition(_startPosition);
        p->SetRotation(Quaternion::identity());
    }
    NewBrain();
    _needsZone = true;
}

void Autopilot::Update() {
    if (_needsZone) {
        // The racer outlives the map: its zone went with the old one, and standing still
        // at the start it enters no trigger of the new one.
        Game* g = game();
        TeamPlayer* tp = GetComponent<TeamPlayer>();
        // Retried each frame until the game, its map and the racer's TeamPlayer are all there. A
        // zone already entered by then is kept.
        if (g && g->map() && tp) {
            if (!tp->currentMapZone()) tp->setCurrentMapZone(g->map()->GetZoneByNumber(1));
            _needsZone = false;
        }
    }
    JoystickManagerTPS* j = JoystickManagerTPS::Instance();
    engine::Joystick* stick = j ? j->moveJoystick.get() : nullptr;
    StateController* brain = _brain.get();
    if (!stick || !brain) return;
    PlayerControllerTPS* pc = GetComponent<PlayerControllerTPS>();
    float speed = pc ? pc->baseMoveSpeed : 10;
    // Dividing by the racer's base speed gives a share of full deflection: steering at 5 with a
    // base speed of 10 and a scale of 1 asks for half the stick. A speed of zero or less gives a
    // centred stick instead of a division by zero.
    Vector3 wanted = brain->steeringVelocity() * (speed > 0 ? speedScale / speed : 0);
    // A wish faster than the racer can run keeps its direction and is cut to full deflection.
    if (wanted.sqrMagnitude() > 1) wanted = wanted.normalized();
    // The racer walks relative to the camera's heading: turn the wish into stick axes.
    Vector3 camForward = Vector3::forward();
    if (CamTPS* c = cam(); c && c->bvCamera) camForward = c->bvCamera->transform().forward();
    camForward.y = 0;
    // A camera looking straight up or down has no heading left once y is dropped, so world forward
    // stands in for it.
    if (camForward.sqrMagnitude() < 1e-8f) camForward = Vector3::forward();
    // The inverse rotation takes the camera's heading to +z. With the camera facing +x, a wish of
    // (1, 0, 0) becomes (0, 0, 1), which is the stick pushed fully forward.
    Vector3 local = Quaternion::Inverse(Quaternion::LookRotation(camForward, Vector3::up())) * wanted;
    stick->SetExternalInput({local.x, local.z});
}

}  // namespace game
