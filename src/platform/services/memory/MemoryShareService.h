// Sharing kept in memory: the headless backend (texts count as copied, pages as opened) and
// what tests inspect.
#pragma once

#include <string>
#include <vector>

#include "platform/services/ShareService.h"

namespace zantiro {

class MemoryShareService final : public ShareService {
public:
    ShareOutcome shareText(const std::string& text) override {
        shared_.push_back(text);
        return outcome_;
    }
    bool openUrl(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }
    StoreFamily storeFamily() const override { return store_; }

    void setOutcome(ShareOutcome o) { outcome_ = o; }
    void setStoreFamily(StoreFamily s) { store_ = s; }
    const std::vector<std::string>& shared() const { return shared_; }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    ShareOutcome outcome_ = ShareOutcome::Copied;
    StoreFamily store_ = StoreFamily::None;
    std::vector<std::string> shared_, opened_;
};

}  // namespace zantiro
