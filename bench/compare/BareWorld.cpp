/*
 * Copies a game's physics world into a plain b2World and drives the copy through recorded steps.
 * WorldSnapshot::Take reads bodies, fixtures and wheel joints into values, numbered in list order;
 * the constructor builds from those values and keeps bodies_ and joints_ under the same numbers.
 * Motor lists and step records name joints and bodies by these numbers, so the order has to agree
 * on both sides. A destroyed body leaves a null in bodies_, while its joints are taken out of
 * joints_.
 */
#include "compare/BareWorld.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace compare {

namespace {
// The game's fixtures point at their collider; the copy's hold the collider's layer + 1 (0: none).
int LayerOf(b2Fixture* f) {
    auto* c = reinterpret_cast<engine::Collider2D*>(f->GetUserData().pointer);
    // -1 marks a fixture with no collider. A layer outside 0 to 31 counts as 0, so that it cannot
    // index past the 32 masks.
    if (!c) return -1;
    int layer = c->gameObject().layer;
    return layer >= 0 && layer < 32 ? layer : 0;
}
}  // namespace

// Passes over other joint types just as WorldSnapshot::Take does, so entry k here and joints_[k]
// of the copy mean the same wheel while both hold the same joints.
MotorStep ReadMotors(b2World& world) {
    MotorStep step;
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_wheelJoint) continue;
        auto* w = static_cast<b2WheelJoint*>(j);
        step.push_back({w->IsMotorEnabled(), w->GetMotorSpeed(), w->GetMaxMotorTorque()});
    }
    return step;
}

bool BareWorld::LayerFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    // Box2D's category, mask and group test can refuse a pair before the layers are asked.
    if (!b2ContactFilter::ShouldCollide(a, b)) return false;
    auto la = a->GetUserData().pointer, lb = b->GetUserData().pointer;
    if (la == 0 || lb == 0) return true;
    // The stored values are layer + 1: fixtures holding 3 and 6 are on layers 2 and 5, so bit 5 of
    // masks[2] decides. Only the row of a is read.
    return (masks[la - 1] & (1u << (lb - 1))) != 0;
}

WorldSnapshot WorldSnapshot::Take(engine::PhysicsWorld& game) {
    WorldSnapshot s;
    // Bit b of word a is set when the two layers do collide. If layer 3 ignores only layer 8,
    // layerMasks[3] is 0xFFFFFEFF.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (!game.GetIgnoreLayerCollision(a, b)) s.layerMasks[size_t(a)] |= 1u << b;
    s.substeps = game.substeps();
    s.velocityIterations = game.velocityIterations();
    s.positionIterations = game.positionIterations();
    b2World& from = game.box2d();
    s.gravity = from.GetGravity();
    s.allowSleeping = from.GetAllowSleeping();
    s.continuous = from.GetContinuousPhysics();
    s.warmStarting = from.GetWarmStarting();
    s.subStepping = from.GetSubStepping();
    std::map<const b2Body*, int> index;
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
        Body body;
        b2BodyDef& d = body.def;
        d.type = b->GetType();
        d.position = b->GetPosition();
        d.angle = b->GetAngle();
        d.linearVelocity = b->GetLinearVelocity();
        d.angularVelocity = b->GetAngularVelocity();
        d.linearDamping = b->GetLinearDamping();
        d.angularDamping = b->GetAngularDamping();
        d.gravityScale = b->GetGravityScale();
        d.allowSleep = b->IsSleepingAllowed();
        d.awake = b->IsAwake();
        d.fixedRotation = b->IsFixedRotation();
        d.bullet = b->IsBullet();
        d.enabled = b->IsEnabled();
        // Mass, centre and inertia are taken as they stand, since they need not be what the
        // fixtures' densities would give.
        b->GetMassData(&body.mass);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            Fixture x;
            x.def.density = f->GetDensity();
            x.def.friction = f->GetFriction();
            x.def.restitution = f->GetRestitution();
            x.def.restitutionThreshold = f->GetRestitutionThreshold();
            x.def.isSensor = f->IsSensor();
            x.def.filter = f->GetFilterData();
            x.layer = LayerOf(f);
            x.type = f->GetType();
            switch (x.type) {
                case b2Shape::e_circle: x.circle = *static_cast<b2CircleShape*>(f->GetShape()); break;
                case b2Shape::e_polygon: x.polygon = *static_cast<b2PolygonShape*>(f->GetShape()); break;
                case b2Shape::e_edge: x.edge = *static_cast<b2EdgeShape*>(f->GetShape()); break;
                case b2Shape::e_chain: {
                    auto* c = static_cast<b2ChainShape*>(f->GetShape());
                    x.chain.assign(c->m_vertices, c->m_vertices + c->m_count);
                    x.prev = c->m_prevVertex;
                    x.next = c->m_nextVertex;
                    // A loop repeats its first vertex at the end.
                    x.loop = c->m_count > 2 && c->m_vertices[0] == c->m_vertices[c->m_count - 1];
                    // CreateLoop adds the closing vertex itself. A square loop has 5 stored
                    // vertices here and keeps 4.
                    if (x.loop) x.chain.pop_back();
                    break;
                }
                // Continues the fixture loop, so a fixture of another shape type never reaches the
                // push_back below.
                default: continue;
            }
            body.fixtures.push_back(std::move(x));
        }
        // The number is the body's place in s.bodies, taken before the push: the first body in the
        // list gets 0.
        index[b] = int(s.bodies.size());
        s.bodies.push_back(std::move(body));
    }
    for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_wheelJoint) continue;
        auto* w = static_cast<b2WheelJoint*>(j);
        Joint joint;
        b2WheelJointDef& d = joint.def;
        // The body loop has already numbered every body of this world, so both ends of the joint
        // are found.
        joint.bodyA = index[w->GetBodyA()];
        joint.bodyB = index[w->GetBodyB()];
        d.localAnchorA = w->GetLocalAnchorA();
        d.localAnchorB = w->GetLocalAnchorB();
        d.localAxisA = w->GetLocalAxisA();
        d.enableMotor = w->IsMotorEnabled();
        d.motorSpeed = w->GetMotorSpeed();
        d.maxMotorTorque = w->GetMaxMotorTorque();
        d.stiffness = w->GetStiffness();
        d.damping = w->GetDamping();
        d.enableLimit = w->IsLimitEnabled();
        d.lowerTranslation = w->GetLowerLimit();
        d.upperTranslation = w->GetUpperLimit();
        d.collideConnected = w->GetCollideConnected();
        s.joints.push_back(joint);
    }
    return s;
}

BareWorld::BareWorld(const WorldSnapshot& s)
    : substeps_(s.substeps), velocityIterations_(s.velocityIterations), positionIterations_(s.positionIterations) {
    filter_.masks = s.layerMasks;
    world_ = std::make_unique<b2World>(s.gravity);
    // The world keeps only a pointer to the filter. filter_ is declared before world_ and so is
    // destroyed after it.
    world_->SetContactFilter(&filter_);
    world_->SetAllowSleeping(s.allowSleeping);
    world_->SetContinuousPhysics(s.continuous);
    world_->SetWarmStarting(s.warmStarting);
    world_->SetSubStepping(s.subStepping);
    // Box2D puts a new body, fixture or joint at the head of its list: made in the reverse of the
    // game's list order, the copy's lists run in the game's order (the solver visits them in
    // that order) and its broadphase tree is built in the order the game's was.
    std::vector<b2Body*> bodies(s.bodies.size());
    // The test reads i before the decrement: three bodies give 2, 1, 0, and an empty list never
    // enters the loop, though size_t cannot go below zero.
    for (size_t i = s.bodies.size(); i-- > 0;) {
        const auto& body = s.bodies[i];
        b2Body* c = world_->CreateBody(&body.def);
        for (auto x = body.fixtures.rbegin(); x != body.fixtures.rend(); ++x) {
            // A copy of the definition, because the snapshot is const and its shape pointer is
            // still to be set.
            b2FixtureDef fd = x->def;
            // Has to live until CreateFixture below, which clones the shape it is given; after
            // that the local chain may go.
            b2ChainShape chain;
            switch (x->type) {
                case b2Shape::e_circle: fd.shape = &x->circle; break;
                case b2Shape::e_polygon: fd.shape = &x->polygon; break;
                case b2Shape::e_edge: fd.shape = &x->edge; break;
                default:
                    if (x->loop) chain.CreateLoop(x->chain.data(), int(x->chain.size()));
                    else chain.CreateChain(x->chain.data(), int(x->chain.size()), x->prev, x->next);
                    fd.shape = &chain;
            }
            // No layer (-1) becomes 0, which the filter reads as collides with any layer; layer 0
            // becomes 1.
            fd.userData.pointer = uintptr_t(x->layer + 1);
            c->CreateFixture(&fd);
        }
        // Comes after the last fixture, because CreateFixture works the mass out anew from the
        // densities and would overwrite this.
        c->SetMassData(&body.mass);
        if (!body.def.awake) c->SetAwake(false);  // SetMassData wakes a body
        bodies[i] = c;
    }
    bodies_ = bodies;
    joints_.resize(s.joints.size());
    // Runs backwards for the list order as well, while joints_[k] keeps the snapshot's numbering
    // that the motor lists follow.
    for (size_t k = s.joints.size(); k-- > 0;) {
        b2WheelJointDef d = s.joints[k].def;
        d.bodyA = bodies[size_t(s.joints[k].bodyA)];
        d.bodyB = bodies[size_t(s.joints[k].bodyB)];
        joints_[k] = static_cast<b2WheelJoint*>(world_->CreateJoint(&d));
    }
}

// The motors are set before the substeps, so they act throughout this step.
void BareWorld::Step(float dt, const MotorStep& motors) {
    for (size_t k = 0; k < motors.size() && k < joints_.size(); ++k) {
        b2WheelJoint* j = joints_[k];
        const MotorCommand& m = motors[k];
        // Setting a motor wakes its bodies, as the game's setter does: set only what changed.
        if (j->IsMotorEnabled() != m.enabled) j->EnableMotor(m.enabled);
        // An exact comparison is enough: the speeds are copied from the game, not computed here,
        // so an unchanged one is equal to the bit.
        if (j->GetMotorSpeed() != m.speed) j->SetMotorSpeed(m.speed);
        if (j->GetMaxMotorTorque() != m.torque) j->SetMaxMotorTorque(m.torque);
    }
    // With dt 0.02 and 2 substeps each b2World::Step advances 0.01. substeps_ must be at least 1.
    const float h = dt / float(substeps_);
    // Nothing here puts a force on a body (the game's forces come back as the velocities its
    // bodies ended the step with), so Box2D's walk clearing every body's forces after a step is
    // left off, as the game's world leaves it off (it takes its own forces off again itself).
    world_->SetAutoClearForces(false);
    for (int s = 0; s < substeps_; ++s) {
        world_->Step(h, velocityIterations_, positionIterations_);
        // The profile covers only the latest b2World::Step, so it is added up after each substep.
        box2dMilliseconds_ += world_->GetProfile().step;
    }
}

// The order matters: the step runs on the motors alone, then bodies are switched or removed, and
// last the recorded velocities are set, which the next step starts from.
void BareWorld::Step(float dt, const StepRecord& step) {
    Step(dt, step.motors);
    for (const BodySwitch& s : step.switches) {
        if (s.index < 0 || size_t(s.index) >= bodies_.size() || !bodies_[size_t(s.index)]) continue;
        // A reference to the slot, so that the null written below stays in bodies_ and later
        // records for this index are passed over.
        b2Body*& b = bodies_[size_t(s.index)];
        if (s.gone) {
            // Its joints go with it, as in the game.
            for (b2JointEdge* e = b->GetJointList(); e; e = e->next)
                std::erase(joints_, static_cast<b2WheelJoint*>(e->joint));
            world_->DestroyBody(b);
            b = nullptr;
        } else {
            b->SetEnabled(s.enabled);
        }
    }
    for (const BodyMotion& m : step.motions) {
        if (m.index < 0 || size_t(m.index) >= bodies_.size() || !bodies_[size_t(m.index)]) continue;
        b2Body* b = bodies_[size_t(m.index)];
        // Set only on a change: waking a body that is already awake would restart its sleep timer.
        if (b->IsAwake() != m.awake) b->SetAwake(m.awake);
        if (!m.awake) continue;  // asleep: Box2D has zeroed its velocities
        b->SetLinearVelocity(m.velocity);
        b->SetAngularVelocity(m.angularVelocity);
    }
}

void BareWorld::Follow(const BodyStates& states) {
    for (const BodyState& s : states) {
        if (s.index < 0 || size_t(s.index) >= bodies_.size() || !bodies_[size_t(s.index)]) continue;
        b2Body* b = bodies_[size_t(s.index)];
        b->SetTransform(s.position, s.angle);
        b->SetLinearVelocity(s.velocity);
        b->SetAngularVelocity(s.angularVelocity);
        // Comes last, since setting a velocity other than zero wakes a body and would undo a
        // recorded sleep.
        b->SetAwake(s.awake);
    }
}

int BareWorld::awakeBodies() const {
    int n = 0;
    // Static and kinematic bodies are not counted, whatever their awake flag says.
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) n += b->IsAwake() && b->GetType() == b2_dynamicBody;
    return n;
}

}  // namespace compare
