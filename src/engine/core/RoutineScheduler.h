// Owns the running routines and resumes each once per frame when what it waits for is there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
struct TimeState;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait and keeps it (owner may be null: runs until done).
    RoutineId Start(Behaviour* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Behaviour* owner);
    bool IsRunning(RoutineId id) const;
    size_t Count() const;

    // Resumes the routines whose waits are over (all kinds but end of frame). With no routine
    // at all (most frames of a race) neither is more than a test.
    void ResumeFrame() {
        if (!entries_.empty()) ResumePass(false);
    }
    // Resumes the routines that wait for the end of the frame.
    void ResumeEndOfFrame() {
        if (!entries_.empty()) ResumePass(true);
    }

    // Starts a routine nested in the one being resumed now (same owner; stopped with it).
    RoutineId StartNested(Routine routine);

private:
    struct Entry {
        RoutineId id = 0;
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        Ref<Behaviour> ownerRef;
        RoutineId parent = 0;
        long suspendedFrame = 0;  // a wait begun in a frame is checked from the next one on
        bool stopped = false;
    };
    void MarkStopped(Entry& e) {
        e.stopped = true;
        anyStopped_ = true;
    }
    bool Ready(const Entry& e, bool endOfFrame) const;
    void ResumePass(bool endOfFrame);
    void Resume(Entry& e);
    void Sweep();
    Entry* FindEntry(RoutineId id);
    const Entry* FindEntry(RoutineId id) const;

    const TimeState& time_;
    RoutineId StartEntry(Behaviour* owner, Routine routine, RoutineId parent);
    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
    RoutineId current_ = 0;
    int resumeDepth_ = 0;
    bool anyStopped_ = false;  // an entry was stopped since the last sweep took them out
};

}  // namespace engine
