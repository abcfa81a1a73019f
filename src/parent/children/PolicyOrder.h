#pragma once

#include <cstdint>
#include <optional>

namespace norvanta::parent {

// The order of what brings a child's filtering policy to the child's screen: the screen's own
// policy requests (each sent, then answered with the policy of after the change), its loads, and
// reads of the whole child (the status check, the read after a failed change). A read brings the
// service's policy of the moment it read, which may be older than what the screen shows by the
// time it answers, so it is taken only when nothing newer came between its asking and its answer:
// no request of the screen out when it was asked, none sent or answered since, no load since, and
// no read asked after it taken already.
class PolicyOrder {
public:
    struct Asked {
        // Requests sent and answered and loads taken, when the read was asked for.
        std::uint64_t changes = 0;
        // The read's place among the reads asked for.
        std::uint64_t read = 0;
    };
    // Where the policy stood when a read was asked for; none while a request was out, whose change
    // the read may or may not find.
    using Mark = std::optional<Asked>;

    void sent() {
        ++changes_;
        ++out_;
    }
    void answered() {
        ++changes_;
        --out_;
    }
    // A load's policy, taken whatever came before it: reads asked before it are older.
    void loaded() { ++changes_; }
    Mark readAsked() {
        ++reads_;
        if (out_ > 0) return std::nullopt;
        return Asked{changes_, reads_};
    }
    // Whether the policy of the read asked at `asked` is to be taken (and then it is).
    bool takeRead(Mark asked) {
        if (!asked || asked->changes != changes_ || asked->read < lastReadTaken_) return false;
        lastReadTaken_ = asked->read;
        return true;
    }

private:
    std::uint64_t changes_ = 0;
    int out_ = 0;
    std::uint64_t reads_ = 0;
    std::uint64_t lastReadTaken_ = 0;
};

}  // namespace norvanta::parent
