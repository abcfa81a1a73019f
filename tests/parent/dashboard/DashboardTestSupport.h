#pragma once

// What the parent screen tests stand on: the session tests' fixture (in-memory keychain and
// defaults, virtual-time main loop, the scripted HTTPS service and a client pointed at it, a
// chosen region), a stored session token, and a gate that holds a service answer back until the
// test opens it, so that a request can be kept in flight without waiting on real time.

#include "SessionTestSupport.h"
#include "app/AuthState.h"
#include "platform/Environment.h"

#include <future>
#include <memory>

namespace norvanta::parent::test {

using app::test::json;
using app::test::refreshPath;
using norvanta::testing::Answer;
using norvanta::testing::RecordedRequest;

inline const std::string childrenPath = "/api/v1/children";

// Holds the answers of a route until open() (or the gate's end).
class Gate {
public:
    Gate() : future_(promise_.get_future().share()) {}
    ~Gate() { open(); }
    void open() {
        if (!opened_) {
            opened_ = true;
            promise_.set_value();
        }
    }
    // A handler that waits for the gate, then answers.
    norvanta::testing::Handler hold(Answer answer) {
        auto future = future_;
        return [future, answer](const RecordedRequest&) {
            future.wait();
            return answer;
        };
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> future_;
    bool opened_ = false;
};

class ParentScreenTest : public app::test::SessionTest {
protected:
    ParentScreenTest() {
        client::NetworkService::saveToken("session-token");
        // A fresh session: an AuthState made by a test asks for no token refresh.
        defaults.set(app::AuthState::tokenTimestampKey, platform::clock().now());
        platform::installEnvironment({"en_US", "UTC"});
    }
    ~ParentScreenTest() override {
        gate.open();
        platform::resetEnvironment();
    }

    // The body of the n-th request (0-based) to `path`.
    std::string bodyOf(const std::string& path, std::size_t n = 0) const {
        std::size_t seen = 0;
        for (const auto& request : service.requests()) {
            if (request.path() == path && seen++ == n) return request.body;
        }
        ADD_FAILURE() << "no request " << n << " to " << path;
        return {};
    }
    std::size_t requestsTo(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : service.requests()) count += request.path() == path ? 1 : 0;
        return count;
    }

    Gate gate;
};

}  // namespace norvanta::parent::test
