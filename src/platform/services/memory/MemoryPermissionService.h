// Permissions kept in memory: the headless backend, and what tests set and inspect. A request
// grants only when the test says the player would answer yes.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/services/PermissionService.h"

namespace zantiro {

class MemoryPermissionService final : public PermissionService {
public:
    bool isGranted(const std::string& permission) const override { return granted_.count(permission) > 0; }
    void request(const std::string& permission) override {
        requests_.push_back(permission);
        if (answerYes_) granted_.insert(permission);
    }

    void grant(const std::string& permission) { granted_.insert(permission); }
    void revoke(const std::string& permission) { granted_.erase(permission); }
    void setAnswer(bool yes) { answerYes_ = yes; }
    const std::vector<std::string>& requests() const { return requests_; }

private:
    std::set<std::string> granted_;
    std::vector<std::string> requests_;
    bool answerYes_ = false;
};

}  // namespace zantiro
