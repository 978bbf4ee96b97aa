#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {

// A white disc whose edge fades out: particles drawn with it read as soft puffs, and one
// scaled picture per particle is far cheaper than a finely segmented circle.
const Texture& SoftDisc() {
    static const Texture disc = [] {
        const int size = 64;
        std::vector<uint8_t> px(size * size * 4);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
                float r = std::sqrt(dx * dx + dy * dy);
                float t = Clamp01((1.f - r) / 0.35f);  // solid inside 65% of the radius
                float a = t * t * (3 - 2 * t);
                uint8_t* p = &px[size_t(y * size + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(std::lround(a * 255));
            }
        return Texture::FromRgba(size, size, std::move(px));
    }();
    return disc;
}

}  // namespace

float ParticleSystem::Random01() {
    // xorshift32: tiny, fast and the same on every platform (std distributions are not).
    uint32_t x = rng_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng_ = x;
    return float(x >> 8) * (1.f / 16777216.f);
}

Vec2 ParticleSystem::EmitterPosition() const {
    return simulationSpace == SimulationSpace::World ? transform().position().xy() : Vec2{};
}

void ParticleSystem::Awake() {
    // Before any Start, so game code may stop an effect that plays on awake in its own Start.
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (state_ == State::Playing) return;
    if (state_ == State::Stopped) {
        // A fresh play repeats exactly: same seed, same particles.
        rng_ = seed ? seed : 0x9e3779b9u;
        emitAccumulator_ = 0;
    }
    playTime_ = 0;
    lastEmitter_ = EmitterPosition();
    state_ = State::Playing;
    WakeUpdate();
}

void ParticleSystem::Stop(bool clear) {
    if (clear) Forget();
    if (state_ == State::Stopped) return;
    state_ = alive_ == 0 ? State::Stopped : State::Stopping;
}

void ParticleSystem::Clear() {
    Forget();
    if (state_ == State::Stopping) state_ = State::Stopped;
}

void ParticleSystem::Forget() {
    particles_.clear();
    movedTo_.clear();
    ages_.clear();
    lifetimes_.clear();
    births_.clear();
    steps_.clear();
    stepsFrom_ = frame_ + 1;
    alive_ = 0;
}

void ParticleSystem::Emit(int count) {
    Vec2 at = EmitterPosition();
    for (int i = 0; i < count; ++i) Spawn(at, at, 0, 0);
    if (alive_ > 0) WakeUpdate();
}

Vec2 ParticleSystem::UnitDirection() {
    // Renewed whenever direction differs from what it was made from in any bit.
    if (!unitMade_ || std::bit_cast<uint64_t>(unitFrom_) != std::bit_cast<uint64_t>(direction)) {
        unit_ = direction.Normalized();
        if (unit_ == Vec2{}) unit_ = {0, 1};
        unitFrom_ = direction;
        unitMade_ = true;
    }
    return unit_;
}

void ParticleSystem::Spawn(Vec2 from, Vec2 to, float fraction, float preAge) {
    if (alive_ >= std::max(0, maxParticles)) return;
    Particle p;
    Birth b;
    b.unit = UnitDirection();
    b.turn = shape == ParticleShape::Point ? Random01() * 360.f : (Random01() * 2.f - 1.f) * angle;
    if (radius > 0) {
        b.offset = true;
        b.offsetRadius = radius * std::sqrt(Random01());
        b.offsetTurn = Random01() * 360.f;
    }
    b.speed = Pick(startSpeed);
    b.preAge = preAge;
    p.size = Pick(startSize);
    p.lifetime = std::max(1e-3f, Pick(startLifetime));
    // Particles born earlier in the frame have already moved a little.
    p.age = preAge > 0 ? preAge : 0;
    if (simulationSpace == SimulationSpace::World) {
        // Emitted along the emitter's path through the frame, so a moving source leaves an even
        // trail; the emitter's pose is that of now, so this one is made at once.
        Vec2 dir = b.unit.Rotated(b.turn);
        Vec2 offset = b.offset ? Vec2{b.offsetRadius, 0}.Rotated(b.offsetTurn) : Vec2{};
        Vec2 origin = from + (to - from) * fraction;
        p.position = origin + transform().TransformDirection(offset);
        p.velocity = transform().TransformDirection(dir) * b.speed;
        if (preAge > 0) p.position += p.velocity * preAge;
    } else {
        b.pending = true;  // made when first read (Bear)
    }
    particles_.push_back(p);
    movedTo_.push_back(frame_);  // its motion includes this frame (the pre-age)
    ages_.push_back(p.age);
    lifetimes_.push_back(p.lifetime);
    births_.push_back(b);
    ++alive_;
}

void ParticleSystem::Bear(size_t i) const {
    Birth& b = births_[i];
    Particle& p = particles_[i];
    // What Spawn computes for a local-space particle.
    Vec2 dir = b.unit.Rotated(b.turn);
    Vec2 offset;
    if (b.offset) offset = Vec2{b.offsetRadius, 0}.Rotated(b.offsetTurn);
    p.position = offset;
    p.velocity = dir * b.speed;
    if (b.preAge > 0) p.position += p.velocity * b.preAge;
    b.pending = false;
}

int ParticleSystem::Age(float dt) {
    // A dead particle ages on too (nobody reads its age) and, its lifetime being -1, stays dead:
    // the same steps for every particle, with no branch, so the loop runs several at a time.
    float* age = ages_.data();
    float* life = lifetimes_.data();
    int alive = 0;
    for (size_t i = 0, n = ages_.size(); i < n; ++i) {
        const float a = age[i] + dt;
        const float l = life[i];
        const bool lives = a < l;
        age[i] = a;
        life[i] = lives ? l : -1.f;
        alive += lives;
    }
    return alive;
}

void ParticleSystem::Simulate(float dt) {
    // Stopped with nothing left alive (an effect waiting for its Play): nothing moves or starts.
    if (dt <= 0 || (state_ == State::Stopped && alive_ == 0)) return;
    // Gravity is in world axes; a local simulation takes it into the object's axes.
    Vec2 g = gravity;
    if (simulationSpace == SimulationSpace::Local && (g.x != 0 || g.y != 0)) {
        Vec2 s = transform().lossyScale();
        Vec2 local = g.Rotated(-transform().rotation());
        g = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0};
    }
    float keep = std::max(0.f, 1.f - drag * dt);
    ++frame_;
    if (alive_ == 0) {
        Forget();
    } else {
        steps_.push_back({dt, g, keep});
        alive_ = Age(dt);
        if (alive_ == 0) {
            Forget();
        } else {
            // The dead are dropped a few at a time; they are passed over until then.
            if (particles_.size() >= size_t(alive_) + 16) DropDead();
            // Frames every living particle has been through are let go, a few at a time: the
            // first of the living (born first) owes the most. This frame's step is owed by all,
            // so 32 can be let go only once more than 32 are kept.
            if (steps_.size() > 32) {
                size_t first = 0;
                while (lifetimes_[first] < 0) ++first;
                const uint64_t done = movedTo_[first] + 1 - stepsFrom_;
                if (done >= 32) {
                    steps_.erase(steps_.begin(), steps_.begin() + std::ptrdiff_t(done));
                    stepsFrom_ += done;
                }
            }
        }
    }

    if (state_ == State::Playing) {
        float emitTime = dt;
        playTime_ += dt;
        if (!looping && playTime_ >= duration) {
            emitTime = std::max(0.f, dt - (playTime_ - duration));
            state_ = State::Stopping;
        }
        Vec2 now = EmitterPosition();
        emitAccumulator_ += std::max(0.f, emissionRate) * emitTime;
        int count = int(emitAccumulator_);
        emitAccumulator_ -= float(count);
        for (int i = 0; i < count; ++i) {
            float f = (float(i) + 1.f) / float(count);  // spread over the frame, the newest at its end
            Spawn(lastEmitter_, now, f, emitTime * (1.f - f));
        }
        lastEmitter_ = now;
    }
    if (state_ == State::Stopping && alive_ == 0) state_ = State::Stopped;
}

void ParticleSystem::DropDead() const {
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (lifetimes_[i] < 0) continue;
        particles_[kept] = particles_[i];
        movedTo_[kept] = movedTo_[i];
        ages_[kept] = ages_[i];
        lifetimes_[kept] = lifetimes_[i];
        births_[kept] = births_[i];
        ++kept;
    }
    particles_.resize(kept);
    movedTo_.resize(kept);
    ages_.resize(kept);
    lifetimes_.resize(kept);
    births_.resize(kept);
}

void ParticleSystem::Settle() const {
    if (particles_.size() != size_t(alive_)) DropDead();
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (births_[i].pending) Bear(i);
        particles_[i].age = ages_[i];
        particles_[i].lifetime = lifetimes_[i];
    }
    if (steps_.empty()) return;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        // Each missed frame as Simulate would have moved it then.
        for (uint64_t f = movedTo_[i] + 1; f <= frame_; ++f) {
            const Step& s = steps_[size_t(f - stepsFrom_)];
            p.velocity = (p.velocity + s.gravity * s.dt) * s.keep;
            p.position += p.velocity * s.dt;
        }
        movedTo_[i] = frame_;
    }
    steps_.clear();
    stepsFrom_ = frame_ + 1;
}

void ParticleSystem::Update() {
    // Stopped with nothing alive, Simulate would do nothing (it checks that first): the effect
    // rests until Play or Emit, the only ways out of that.
    if (state_ == State::Stopped && alive_ == 0) {
        RestUpdate();
        return;
    }
    Simulate(Time::deltaTime());
}

void ParticleSystem::Draw(Graphics& g, const Camera& camera) {
    Settle();
    if (particles_.empty()) return;
    Affine2 m = simulationSpace == SimulationSpace::World ? camera.WorldToScreenMatrix()
                                                          : LocalToScreen(transform(), camera);
    float scale = m.LengthScale();
    for (const auto& p : particles_) {
        float t = Clamp01(p.age / p.lifetime);
        Color c = Color::Lerp(startColor, endColor, t) * color;
        if (c.a <= 0.002f) continue;
        float sizePx = p.size * Lerp(1.f, endSizeScale, t) * scale;
        Vec2 s = m.Apply(p.position);
        if (streakLength > 0) {
            Vec2 tail = m.Apply(p.position - p.velocity * streakLength);
            g.StrokeLine(tail, s, sizePx, c);
        } else {
            float h = sizePx * 0.5f;
            TextureDraw td;
            td.tint = c;
            g.DrawTexture(texture.empty() ? SoftDisc() : texture, {s.x - h, s.y - h, sizePx, sizePx}, td);
        }
    }
}

bool ParticleSystem::GetBounds(Bounds& out) const {
    Settle();
    Affine2 m = simulationSpace == SimulationSpace::World ? Affine2{} : LocalToWorld(transform());
    if (particles_.empty()) {
        out = {m.Apply({0, 0}), {0, 0}};
        return true;
    }
    Vec2 lo = m.Apply(particles_[0].position), hi = lo;
    float biggest = 0;
    for (const auto& p : particles_) {
        Vec2 w = m.Apply(p.position);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
        if (streakLength > 0) {
            Vec2 tail = m.Apply(p.position - p.velocity * streakLength);
            lo = {std::min(lo.x, tail.x), std::min(lo.y, tail.y)};
            hi = {std::max(hi.x, tail.x), std::max(hi.y, tail.y)};
        }
        biggest = std::max(biggest, p.size * std::max(1.f, endSizeScale));
    }
    float pad = biggest * std::max(1.f, m.LengthScale());
    out = Bounds::FromMinMax(lo - Vec2{pad, pad}, hi + Vec2{pad, pad});
    return true;
}

template <class V>
void ParticleSystem::Describe(V& v) {
    v.Show("isPlaying", [&] { return isPlaying(); })
     .Show("isStopped", [&] { return isStopped(); })
     .Show("particleCount", [&] { return particleCount(); })
     .State("emissionRate", emissionRate)
     .State("sortingOrder", sortingOrder);
}
ENGINE_FIELDS_OF(ParticleSystem)

}  // namespace engine
