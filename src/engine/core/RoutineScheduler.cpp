/*
 * Drives coroutines from frame to frame: starting one runs it to its first wait, and each later
 * pass resumes those whose wait is over. The awaitables record the wait in the coroutine's
 * promise, where Ready reads it. Stopping only marks an entry; Sweep destroys the marked ones once
 * no routine is being resumed, because a running coroutine must not be destroyed. While a routine
 * runs, current_ holds its id, which gives nested routines their parent and owner.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // frame times summed in floating point
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type. Once this handler returns, the coroutine goes to its
        // final suspend, so Resume sees it as done and the exception does not reach the scheduler.
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine failed: ", e.what());
    } catch (...) {
        Log::Error("routine failed with an unknown error");
    }
}

bool RoutineAwaiter::await_suspend(Routine::Handle caller) {
    auto& scheduler = Application::Get().routines();
    id = scheduler.StartNested(std::move(routine));
    // The child has already run to its first wait inside StartNested. Returning false resumes the
    // caller without waiting for another frame.
    if (!scheduler.IsRunning(id)) return false;  // finished at once: carry on
    caller.promise().wait = RoutineWait::Of(RoutineWait::Kind::Routine);
    caller.promise().wait.child = id;
    return true;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    h.promise().wait = RoutineWait::Of(RoutineWait::Kind::GameTime, Time::time() + seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    h.promise().wait = RoutineWait::Of(RoutineWait::Kind::RealTime, Time::realtimeSinceStartup() + seconds);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

RoutineId RoutineScheduler::Start(Behaviour* owner, Routine routine) { return StartEntry(owner, std::move(routine), 0); }

RoutineId RoutineScheduler::StartNested(Routine routine) {
    Entry* cur = FindEntry(current_);
    return StartEntry(cur ? cur->owner : nullptr, std::move(routine), current_);
}

RoutineId RoutineScheduler::StartEntry(Behaviour* owner, Routine routine, RoutineId parent) {
    // Ownership of the coroutine moves to the entry here; otherwise the Routine's destructor would
    // destroy it on return.
    auto handle = routine.Release();
    if (!handle) return 0;
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->handle = handle;
    e->owner = owner;
    e->ownerRef = owner;
    e->parent = parent;
    Entry* raw = e.get();
    entries_.push_back(std::move(e));
    Resume(*raw);  // runs up to its first wait, like a call
    // The entry stays put even if the routine starts others and the vector grows, since the vector
    // holds pointers. The id is read before Sweep, which frees the entry of a routine that has
    // already finished.
    RoutineId id = raw->id;
    if (resumeDepth_ == 0) Sweep();
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    Entry* e = FindEntry(id);
    if (!e || e->stopped) return;
    MarkStopped(*e);
    for (auto& c : entries_)
        if (c->parent == id) Stop(c->id);
    if (resumeDepth_ == 0) Sweep();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) MarkStopped(*e);
    if (resumeDepth_ == 0) Sweep();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    const Entry* e = FindEntry(id);
    return e && !e->stopped && !e->handle.done();
}

size_t RoutineScheduler::Count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->stopped && !e->handle.done(); });
}

bool RoutineScheduler::Ready(const Entry& e, bool endOfFrame) const {
    const RoutineWait& w = e.handle.promise().wait;
    if (endOfFrame) return w.kind == RoutineWait::Kind::EndOfFrame;
    // A routine suspended in frame 10 is not looked at before frame 11, so it cannot go on twice
    // in one frame.
    if (time_.frameCount <= e.suspendedFrame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::Frame: return true;
        // The tolerance keeps rounding from costing a frame: a wait until 0.5 is over at
        // 0.4999995.
        case RoutineWait::Kind::GameTime: return time_.time + kTimeEpsilon >= w.until;
        case RoutineWait::Kind::RealTime: return time_.realtimeSinceStartup + kTimeEpsilon >= w.until;
        case RoutineWait::Kind::Until: return !w.condition || w.condition();
        case RoutineWait::Kind::EndOfFrame: return false;
        // Finished, stopped and already swept children all count as over. A child sits after its
        // caller in the list, so the caller goes on in a later pass than the one that ends the
        // child.
        case RoutineWait::Kind::Routine: return !IsRunning(w.child);
    }
    return false;
}

void RoutineScheduler::Resume(Entry& e) {
    // Resumes nest when a routine starts another, so the outer id is put back afterwards.
    RoutineId previous = current_;
    current_ = e.id;
    ++resumeDepth_;
    e.handle.resume();
    --resumeDepth_;
    current_ = previous;
    e.suspendedFrame = time_.frameCount;
    if (e.handle.done()) MarkStopped(e);
}

void RoutineScheduler::ResumePass(bool endOfFrame) {
    // Only the routines that existed when the pass began: new ones already ran to their first wait.
    size_t n = entries_.size();
    // Indexing survives the vector growing during Resume, and Sweep takes nothing out while a
    // routine runs.
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        // The raw pointer only tells that there was an owner; the Ref tells whether it still
        // lives. Routines started without an owner run on.
        if (e.owner && !e.ownerRef) { MarkStopped(e); continue; }
        if (Ready(e, endOfFrame)) Resume(e);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    // With none stopped since the last sweep there is nothing to take out (most frames).
    if (resumeDepth_ > 0 || !anyStopped_) return;
    anyStopped_ = false;
    auto it = std::stable_partition(entries_.begin(), entries_.end(), [](auto& e) { return !e->stopped; });
    // Dead entries leave the list before any coroutine is destroyed, so destructors that call back
    // into the scheduler find it consistent.
    std::vector<std::unique_ptr<Entry>> dead;
    std::move(it, entries_.end(), std::back_inserter(dead));
    entries_.erase(it, entries_.end());
    for (auto& e : dead) e->handle.destroy();  // may run destructors of the routine's locals
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineId id) {
    for (auto& e : entries_)
        if (e->id == id) return e.get();
    return nullptr;
}
const RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineId id) const {
    for (auto& e : entries_)
        if (e->id == id) return e.get();
    return nullptr;
}

}  // namespace engine
