#pragma once

// Working buffers kept on the thread from call to call, so that a warm question allocates next to nothing. The
// holder clears what it uses. A call made while the thread's buffers are held (from a callback of the holder's)
// gets buffers of its own.
namespace wrn::sim {

template <typename Buffers> class ThreadBuffers {
public:
    ThreadBuffers() : held_(!inUse()) {
        if (held_) inUse() = true;
    }
    ~ThreadBuffers() {
        if (held_) inUse() = false;
    }
    ThreadBuffers(const ThreadBuffers&) = delete;
    ThreadBuffers& operator=(const ThreadBuffers&) = delete;

    Buffers& get() { return held_ ? kept() : own_; }

private:
    static bool& inUse() {
        thread_local bool used = false;
        return used;
    }
    static Buffers& kept() {
        thread_local Buffers buffers;
        return buffers;
    }

    bool held_;
    Buffers own_;
};

} // namespace wrn::sim
