#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

b2BodyType BodyTypeToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// Above this the body angle (radians) is folded back, so a wheel that has turned for hours
// keeps its float precision.
constexpr float kAngleFold = 4096.f;

}  // namespace

bool Rigidbody2D::WorldReady(const char* what) const {
    if (live_.body) return true;
    Log::Debug("physics: ", gameObject().name, ": ", what,
               " on a Rigidbody2D that is not in a running physics world is ignored");
    return false;
}

// ---- settings ----

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    if (!live_.body) return;
    live_.world->CatchUpWatches();  // while the bodies the last pass wrote are the ones it wrote
    live_.body->SetType(BodyTypeToB2(type));
    live_.world->ShapesChanged();
    ApplyMass();
}

float Rigidbody2D::mass() const {
    if (!useAutoMass_) return mass_;
    return live_.body ? live_.body->GetMass() : 0.f;
}

void Rigidbody2D::SetMass(float kg) {
    if (!std::isfinite(kg) || kg <= 0) {
        Log::Warning("physics: ", gameObject().name, ": mass must be a finite value above 0, not ", kg);
        return;
    }
    mass_ = kg;
    useAutoMass_ = false;
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool on) {
    useAutoMass_ = on;
    ApplyMass();
}

float Rigidbody2D::inertia() const {
    if (!live_.body) return 0;
    b2Vec2 c = live_.body->GetLocalCenter();
    return live_.body->GetInertia() - live_.body->GetMass() * b2Dot(c, c);
}

Vec2 Rigidbody2D::centerOfMass() const {
    if (live_.body) return FromB2(live_.body->GetLocalCenter());
    return customCenter_ ? centerOfMass_ : Vec2{};
}

void Rigidbody2D::SetCenterOfMass(Vec2 local) {
    if (!IsFinite(local)) {
        Log::Warning("physics: ", gameObject().name, ": centre of mass must be finite");
        return;
    }
    customCenter_ = true;
    centerOfMass_ = local;
    ApplyMass();
}

void Rigidbody2D::ResetCenterOfMass() {
    customCenter_ = false;
    ApplyMass();
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    if (live_.body) return FromB2(live_.body->GetWorldCenter());
    return transform().position().xy() + centerOfMass().Rotated(transform().rotation());
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) {
        Log::Warning("physics: ", gameObject().name, ": gravity scale must be finite");
        return;
    }
    gravityScale_ = scale;
    if (live_.body) live_.body->SetGravityScale(scale);
}

void Rigidbody2D::SetLinearDamping(float perSecond) {
    if (!std::isfinite(perSecond) || perSecond < 0) {
        Log::Warning("physics: ", gameObject().name, ": linear damping must be a finite value of 0 or more");
        return;
    }
    linearDamping_ = perSecond;
    if (live_.body) live_.body->SetLinearDamping(perSecond);
}

void Rigidbody2D::SetAngularDamping(float perSecond) {
    if (!std::isfinite(perSecond) || perSecond < 0) {
        Log::Warning("physics: ", gameObject().name, ": angular damping must be a finite value of 0 or more");
        return;
    }
    angularDamping_ = perSecond;
    if (live_.body) live_.body->SetAngularDamping(perSecond);
}

void Rigidbody2D::SetFreezeRotation(bool on) {
    freezeRotation_ = on;
    if (!live_.body) return;
    live_.body->SetFixedRotation(on);  // resets the mass data
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    if (!live_.body) return;
    live_.body->SetEnabled(on);
    live_.world->ShapesChanged(live_.body);
}

// ---- motion ----

Vec2 Rigidbody2D::velocity() const { return live_.body ? FromB2(live_.body->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!IsFinite(v)) {
        Log::Warning("physics: ", gameObject().name, ": velocity must be finite");
        return;
    }
    velocity_ = v;
    if (live_.body) live_.body->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return live_.body ? live_.body->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        Log::Warning("physics: ", gameObject().name, ": angular velocity must be finite");
        return;
    }
    angularVelocity_ = degreesPerSecond;
    if (live_.body) live_.body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

Vec2 Rigidbody2D::position() const {
    return live_.body ? FromB2(live_.body->GetPosition()) : transform().position().xy();
}

void Rigidbody2D::SetPosition(Vec2 world) {
    if (!IsFinite(world)) {
        Log::Warning("physics: ", gameObject().name, ": position must be finite");
        return;
    }
    transform().SetPosition({world, transform().position().z});
    if (!live_.body) return;
    live_.body->SetTransform(ToB2(world), live_.body->GetAngle());
    live_.world->BodyMoved(live_.body);
    live_.body->SetAwake(true);
    live_.watch.Capture(gameObject(), true);
}

float Rigidbody2D::rotation() const {
    return live_.body ? Repeat360(live_.body->GetAngle() * kRadToDeg) : transform().rotation();
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        Log::Warning("physics: ", gameObject().name, ": rotation must be finite");
        return;
    }
    transform().SetRotation(degrees);
    if (!live_.body) return;
    float a = live_.body->GetAngle();
    live_.body->SetTransform(live_.body->GetPosition(), a + WrapAngle180(degrees - a * kRadToDeg) * kDegToRad);
    live_.world->BodyMoved(live_.body);
    live_.body->SetAwake(true);
    live_.watch.Capture(gameObject(), true);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        Log::Warning("physics: ", gameObject().name, ": MoveRotation to a non-finite angle ignored");
        return;
    }
    live_.hasRotateTo = true;
    live_.rotateTo = degrees;
    List();
}

// ---- forces ----

void Rigidbody2D::AddContinuous(Vec2 force, float torque) {
    Application* app = Application::Current();
    if (app && app->time().inFixedStep) {
        live_.stepForce += force;
        live_.stepTorque += torque;
        live_.stepPushed = true;
    } else {
        live_.pendingForce += force;
        live_.pendingTorque += torque;
        live_.pendingPushed = true;
    }
    List();
}

void Rigidbody2D::List() {
    // A body not yet in a world is listed when it joins one (RegisterBody).
    if (live_.listed || !live_.world || !live_.body) return;
    live_.listed = true;
    live_.world->pushed_.push_back(this);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!IsFinite(force)) {
        Log::Warning("physics: ", gameObject().name, ": non-finite force ignored");
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        if (WorldReady("an impulse")) live_.body->ApplyLinearImpulseToCenter(ToB2(force), true);
        return;
    }
    AddContinuous(force, 0);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (!IsFinite(force) || !IsFinite(worldPoint)) {
        Log::Warning("physics: ", gameObject().name, ": non-finite force or point ignored");
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        if (WorldReady("an impulse")) live_.body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
        return;
    }
    // The lever arm is taken now, where the game code saw the body.
    AddContinuous(force, (worldPoint - worldCenterOfMass()).Cross(force));
}

void Rigidbody2D::AddRelativeForce(Vec2 localForce, ForceMode2D mode) {
    AddForce(localForce.Rotated(rotation()), mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!std::isfinite(torque)) {
        Log::Warning("physics: ", gameObject().name, ": non-finite torque ignored");
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        if (WorldReady("an angular impulse")) live_.body->ApplyAngularImpulse(torque, true);
        return;
    }
    AddContinuous({}, torque);
}

bool Rigidbody2D::IsAwake() const { return live_.body && live_.body->IsAwake(); }
void Rigidbody2D::WakeUp() {
    if (live_.body) live_.body->SetAwake(true);
}
void Rigidbody2D::Sleep() {
    if (live_.body) live_.body->SetAwake(false);
}

Vec2 Rigidbody2D::GetPoint(Vec2 worldPoint) const {
    if (live_.body) return FromB2(live_.body->GetLocalPoint(ToB2(worldPoint)));
    return (worldPoint - transform().position().xy()).Rotated(-transform().rotation());
}

Vec2 Rigidbody2D::GetRelativePoint(Vec2 localPoint) const {
    if (live_.body) return FromB2(live_.body->GetWorldPoint(ToB2(localPoint)));
    return localPoint.Rotated(transform().rotation()) + transform().position().xy();
}

// ---- lifecycle ----

void Rigidbody2D::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return;
    Vec3 p = transform().position();
    float r = transform().rotation();
    if (!IsFinite(p.xy()) || !std::isfinite(r)) {
        Log::Warning("physics: ", gameObject().name, ": Rigidbody2D skipped: the object's pose is not finite");
        return;
    }
    live_.world = world;
    b2BodyDef def;
    def.type = BodyTypeToB2(bodyType_);
    def.position = {p.x, p.y};
    def.angle = r * kDegToRad;
    def.linearVelocity = ToB2(velocity_);
    def.angularVelocity = angularVelocity_ * kDegToRad;
    def.linearDamping = linearDamping_;
    def.angularDamping = angularDamping_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.enabled = simulated_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    live_.body = world->box2d().CreateBody(&def);
    live_.watch.Capture(gameObject(), true);
    live_.forceFrame = -1;
    world->RegisterBody(this);
    AdoptColliders();
    ApplyMass();
    world->RetryJoints();
}

void Rigidbody2D::OnDisable() {
    PhysicsWorld* world = live_.world;
    if (!world || !live_.body) return;
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    const bool dying = gameObject().destroyPending();
    live_.releasing = true;
    std::vector<Collider2D*> carried = live_.colliders;
    for (Collider2D* c : carried) c->Release(dying || c->gameObject().destroyPending());
    // Box2D also destroys the joints on the body; they wait for it to come back.
    world->box2d().DestroyBody(live_.body);
    live_.body = nullptr;
    live_.colliders.clear();
    world->UnregisterBody(this);
    live_.world = nullptr;
    live_.releasing = false;
    live_.stepForce = live_.pendingForce = live_.frameForce = {};
    live_.stepTorque = live_.pendingTorque = live_.frameTorque = 0;
    live_.stepPushed = live_.pendingPushed = live_.framePushed = false;
    live_.hasRotateTo = false;
    live_.watch.Clear();
    // Colliders that keep running move to the next body up, or a static body of their own.
    // (Not those about to stop themselves: the object is being deactivated.)
    for (Collider2D* c : carried)
        if (!dying && c->isActiveAndEnabled() && c->gameObject().activeInHierarchy() &&
            !c->gameObject().destroyPending())
            c->Attach();
}

void Rigidbody2D::LeaveWorld() {
    live_.world = nullptr;
    live_.listed = false;
    live_.body = nullptr;
    live_.colliders.clear();
}

void Rigidbody2D::AdoptColliders() {
    for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>()) {
        if (!c->isActiveAndEnabled() || c->live_.world != live_.world || c->live_.attached == this) continue;
        if (c->FindBody() == this) c->Reattach();
    }
}

void Rigidbody2D::ApplyMass() {
    b2Body* b = live_.body;
    if (!b || live_.releasing) return;
    ++live_.massVersion;
    live_.world->SpringsStale();
    if (b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();  // mass, centre and inertia from the fixtures' density
    if (useAutoMass_ && !customCenter_) return;
    b2MassData md;
    b->GetMassData(&md);
    float m = md.mass;
    b2Vec2 c = md.center;
    float icm = md.I - m * b2Dot(c, c);
    bool anyDensity = false;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) anyDensity |= f->GetDensity() > 0;
    if (!useAutoMass_) {
        if (anyDensity && m > 0) {
            icm *= mass_ / m;
        } else {
            // No density to go by: spread the mass over the shapes' area.
            float area = 0, areaI = 0;
            b2Vec2 areaC(0, 0);
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2MassData s;
                f->GetShape()->ComputeMass(&s, 1.f);
                area += s.mass;
                areaC += s.mass * s.center;
                areaI += s.I;
            }
            if (area > 0) {
                areaC *= 1.f / area;
                icm = (areaI - area * b2Dot(areaC, areaC)) * (mass_ / area);
                c = areaC;
            } else {
                icm = 0;
            }
        }
        m = mass_;
    } else if (!anyDensity) {
        icm = 0;  // Box2D's unit mass of a body without density turns nowhere
    }
    if (customCenter_) c = ToB2(centerOfMass_);
    md.mass = m;
    md.center = c;
    float parallel = m * b2Dot(c, c);
    // Box2D subtracts the parallel-axis part again and asserts the rest is positive.
    md.I = (icm > 0 && icm > 1e-5f * parallel) ? icm + parallel : 0.f;
    b->SetMassData(&md);
}

// ---- the step ----

void Rigidbody2D::SyncFromTransform() {
    b2Body* b = live_.body;
    if (!b) return;
    GameObject& go = gameObject();
    Vec2 p = transform().position().xy();
    float r = transform().rotation();
    live_.watch.Capture(go, true);
    if (!IsFinite(p) || !std::isfinite(r)) {
        Log::Warning("physics: ", go.name, ": the object was moved to a non-finite pose; the body stays");
        return;
    }
    float a = b->GetAngle();
    b->SetTransform(ToB2(p), a + WrapAngle180(r - a * kRadToDeg) * kDegToRad);
    live_.world->BodyMoved(b);
    b->SetAwake(true);
}

bool Rigidbody2D::BeginStep(long frame) {
    if (frame != live_.forceFrame) {
        live_.frameForce = live_.pendingForce;
        live_.frameTorque = live_.pendingTorque;
        live_.framePushed = live_.pendingPushed;
        live_.pendingForce = {};
        live_.pendingTorque = 0;
        live_.pendingPushed = false;
        live_.forceFrame = frame;
    }
    const b2Body* b = live_.body;
    if (!b) return false;
    if (live_.hasRotateTo) live_.savedAngular = b->GetAngularVelocity();
    if (b->GetType() == b2_staticBody) return false;
    // Forces that add up to nothing leave BeforeSubstep nothing to do either.
    return live_.hasRotateTo || live_.stepPushed || live_.framePushed;
}

void Rigidbody2D::BeforeSubsteps(const std::vector<Rigidbody2D*>& driven, float h, int substepsLeft, bool first) {
    // Box2D keeps the forces put on a body through the substeps of a step: EndSteps takes them
    // off after the last one. A body that fell asleep in a substep lost them (Box2D drops the
    // forces of a body it puts to sleep, and within its step wakes a sleeping one again only for
    // a bullet's impact, which the engine never makes): they are put on again, waking it, as in
    // the first substep. A driven body is not static (BeginStep); no game code runs meanwhile.
    for (Rigidbody2D* rb : driven) {
        Live& live = rb->live_;
        b2Body* b = live.body;
        const bool push = first || !b->IsAwake();
        if (live.hasRotateTo) {
            float delta = WrapAngle180(live.rotateTo - b->GetAngle() * kRadToDeg);
            // Box2D damps the velocity before it moves the body: ask for that much more, so the
            // body arrives at the angle it was turned to whatever its damping.
            b->SetAngularVelocity(delta * kDegToRad / (h * float(substepsLeft)) * (1.f + h * b->GetAngularDamping()));
        }
        if (!push) continue;
        Vec2 f = live.stepForce + live.frameForce;
        float t = live.stepTorque + live.frameTorque;
        if (f.x != 0 || f.y != 0) b->ApplyForceToCenter(ToB2(f), true);
        if (t != 0) b->ApplyTorque(t, true);
    }
}

void Rigidbody2D::BeginSteps(PhysicsWorld& world, long frame, bool sync) {
    if (sync)
        for (Rigidbody2D* rb : world.bodies_)
            if (rb->live_.moved) rb->SyncFromTransform();
    // A body off the list has nothing to carry into this frame's steps (its forces are all zero)
    // and nothing to do in them: its turn of the frames waits for its next push.
    world.driven_.clear();
    for (Rigidbody2D* rb : world.pushed_)
        if (rb->BeginStep(frame)) world.driven_.push_back(rb);
}

bool Rigidbody2D::EndSteps(PhysicsWorld& world) {
    // The step's forces and turns are over. No game code ran since BeginSteps, so every body
    // with a step force or a turn is on the list.
    std::vector<Rigidbody2D*>& pushed = world.pushed_;
    size_t kept = 0;
    bool clearAll = false;
    for (Rigidbody2D* rb : pushed) {
        Live& live = rb->live_;
        // The forces BeforeSubsteps put on are taken off: what it added, added negated, leaves
        // Box2D's sum at exactly 0 (a body that fell asleep has none left, and is not woken).
        // Sums past the float range (infinities, whose negation would leave NaN) are cleared by
        // Box2D's walk over every body instead.
        if (b2Body* b = live.body) {
            const Vec2 f = live.stepForce + live.frameForce;
            const float t = live.stepTorque + live.frameTorque;
            if (!IsFinite(f) || !std::isfinite(t)) [[unlikely]] {
                clearAll = true;
            } else {
                if (f.x != 0 || f.y != 0) b->ApplyForceToCenter(-ToB2(f), false);
                if (t != 0) b->ApplyTorque(-t, false);
            }
        }
        live.stepForce = {};
        live.stepTorque = 0;
        live.stepPushed = false;
        if (live.body && live.hasRotateTo) {
            live.body->SetAngularVelocity(live.savedAngular);
            live.hasRotateTo = false;
        }
        if (rb->HasPushes()) pushed[kept++] = rb;
        else live.listed = false;
    }
    pushed.resize(kept);
    if (clearAll) [[unlikely]] world.world_.ClearForces();

    // The slots are read in order from a packed list and each pose goes straight to its
    // transform; what is rare (a body folded back into one turn, a static body, none) is kept
    // out of the way. A slot's bit says whether its pose was written (PhysicsWorld::poseWritten_).
    bool allWritten = true;
    const PoseSlot* slots = world.poseSlots_.data();
    const size_t n = world.poseSlots_.size();
    for (size_t base = 0; base < n; base += 64) {
        uint64_t bits = 0;
        const size_t end = std::min(n, base + 64);
        for (size_t i = base; i < end; ++i) {
            b2Body* b = slots[i].body;
            Transform& t = *slots[i].transform;
            if (!b) [[unlikely]] {
                allWritten &= !t.parent();
                continue;
            }
            float a = b->GetAngle();
            if (std::fabs(a) > kAngleFold) [[unlikely]]
                a = FoldAngle(world, b);
            if (b->GetType() == b2_staticBody) [[unlikely]] {
                allWritten &= !t.parent();
                continue;
            }
            const b2Vec2 p = b->GetPosition();
            const float deg = Repeat360(a * kRadToDeg);
            const float z = t.localPosition().z;
            if (const Transform* parent = t.parent()) {
                Vec2 l = parent->InverseTransformPoint(FromB2(p));
                t.SetLocalPosition({l.x, l.y, z});
                t.SetLocalRotation(deg - parent->rotation());
            } else {
                t.SetLocalPosition({p.x, p.y, z});
                t.SetLocalRotation(deg);
            }
            bits |= uint64_t(1) << (i - base);
        }
        world.poseWritten_[base / 64] = bits;
    }
    return allWritten;
}

float Rigidbody2D::FoldAngle(PhysicsWorld& world, b2Body* b) {
    b->SetTransform(b->GetPosition(), std::remainder(b->GetAngle(), 2 * b2_pi));
    world.BodyMoved(b);
    return b->GetAngle();
}

template <class V>
void Rigidbody2D::Describe(V& v) {
    v.State("bodyType", bodyType_)
     .Show("mass", [&] { return mass(); })
     .State("useAutoMass", useAutoMass_)
     .Show("inertia", [&] { return inertia(); })
     .Show("centerOfMass", [&] { return centerOfMass(); })
     .State("gravityScale", gravityScale_)
     .State("linearDamping", linearDamping_)
     .State("angularDamping", angularDamping_)
     .State("freezeRotation", freezeRotation_)
     .State("simulated", simulated_)
     .Show("position", [&] { return position(); })
     .Show("rotation", [&] { return rotation(); })
     .Show("velocity", [&] { return velocity(); })
     .Show("angularVelocity", [&] { return angularVelocity(); })
     .Show("awake", [&] { return IsAwake(); });
}
ENGINE_FIELDS_OF(Rigidbody2D)

}  // namespace engine
