#pragma once
// A navigator for screen tests: the commands a test gives an opener are
// usable and run it; every request is kept, in order.
#include <functional>
#include <map>
#include <vector>

#include "ui/navigator.h"

namespace kf::test {

class TestNavigator : public Navigator {
public:
    std::map<Command, std::function<void(const CommandRequest&)>> commands;
    std::vector<ScreenRequest> requests;

    bool canOpen(Command command) const override { return commands.count(command) > 0; }
    bool open(const ScreenRequest& request) override {
        requests.push_back(request);
        if (const auto* c = std::get_if<CommandRequest>(&request)) {
            auto it = commands.find(c->command);
            if (it == commands.end()) return false;
            it->second(*c);
        }
        return true;
    }
};

}  // namespace kf::test
