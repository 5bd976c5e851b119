#pragma once
// How many failed transfers a download may have: a budget of 12, of which a partial file
// (code 18, resumed next time) costs 1 and any other failure 2; the next attempt follows
// 500 ms later. Whatever belongs to the package (its signature too) is retried alike.

#include <cstdint>

namespace Download {

class RetryBudget {
public:
    static constexpr uint32_t kPauseMs = 500;

    // Charges the failed `result`; whether another attempt may follow.
    bool Spend(int32_t result)
    {
        left_ -= result == kPartialFile ? 1 : 2;
        return left_ > 0;
    }

private:
    static constexpr int32_t kPartialFile = 18;
    int left_ = 12;
};

} // namespace Download
