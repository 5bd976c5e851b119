/*
 * Fetches a small file into memory with retries. FetchSmallFile loops over FetchOnce, which runs
 * one libcurl transfer: Receive collects the body up to maxBytes, and StopWhenAsked aborts once
 * `stopped` returns true. Both callbacks reach one Receiver through the same user pointer. A
 * success or an oversized answer returns at once. Any other failure code goes to
 * RetryBudget::Spend; when it returns false, the last result is returned. Otherwise
 * PauseUnlessStopped waits kPauseMs before the next try.
 */
#include "download/SignatureFetch.h"

#include <chrono>
#include <thread>

#include "download/CurlEasy.h"
#include "download/RetryBudget.h"
#include "download/TransferFailure.h"
#include "utils/Log.h"
#include "utils/StringUtils.h"

namespace Download {

namespace {

// Shared by the write and progress callbacks. `stopped` points at the caller's function, which
// FetchOnce holds by reference for the whole transfer.
struct Receiver {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    const std::function<bool()>* stopped = nullptr;
};

size_t Receive(char* data, size_t size, size_t count, void* userData)
{
    auto* receiver = static_cast<Receiver*>(userData);
    const size_t bytes = size * count;
    // The check comes before the append, so `body` never grows past maxBytes. With the 64 KiB
    // default, 60 KiB held and an 8 KiB chunk arriving, 68 KiB exceeds the limit: nothing of the
    // chunk is kept and the answer is marked too large.
    if (receiver->body.size() + bytes > receiver->maxBytes) {
        receiver->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    receiver->body.append(data, bytes);
    return bytes;
}

int StopWhenAsked(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* receiver = static_cast<Receiver*>(userData);
    // An empty std::function tests false, so a default `stopped` never aborts. A nonzero return
    // makes libcurl end the transfer as aborted by callback.
    return *receiver->stopped && (*receiver->stopped)() ? 1 : 0;
}

FetchedFile FetchOnce(const std::string& url, const TransferOptions& options, const FetchLimits& limits,
                      const std::function<bool()>& stopped)
{
    FetchedFile fetched;
    Curl::Handle handle = Curl::NewHandle();
    if (!handle) {
        fetched.code = CURLE_FAILED_INIT;
        fetched.failure = "libcurl cannot make a request";
        return fetched;
    }
    Receiver receiver{{}, limits.maxBytes, false, &stopped};
    int result = Curl::SetReceiveOptions(handle.get(), &Receive, &receiver, &StopWhenAsked, &receiver,
                                         limits.stallSeconds, options);
    // The setopt results are ORed together, so any failing option leaves `result` nonzero and
    // perform is never called.
    result |= curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    result |= curl_easy_setopt(handle.get(), CURLOPT_FOLLOWLOCATION, 1L);
    if (result == CURLE_OK) result = curl_easy_perform(handle.get());
    fetched.code = result;
    fetched.tooLarge = receiver.tooLarge;
    // tooLarge is tested first because the write error it caused would otherwise be described as
    // an ordinary transfer failure. The body is moved out only on success, so a failed fetch
    // returns an empty body.
    if (receiver.tooLarge)
        fetched.failure =
            "the answer from " + url + " is larger than " + std::to_string(limits.maxBytes / 1024) + " KiB";
    else if (result != CURLE_OK)
        fetched.failure = DescribeTransferFailure(ReadTransferFacts(handle.get(), result, url));
    else fetched.body = std::move(receiver.body);
    return fetched;
}

// Waits `milliseconds` in short steps; false once `stopped` says so.
bool PauseUnlessStopped(uint32_t milliseconds, const std::function<bool()>& stopped)
{
    constexpr uint32_t kStep = 50;
    // Waits are rounded up to whole 50 ms steps: 120 ms makes three sleeps, 150 ms in all. Stop is
    // checked before each step and once more at the end.
    for (uint32_t waited = 0; waited < milliseconds; waited += kStep) {
        if (stopped && stopped()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kStep));
    }
    return !(stopped && stopped());
}

} // namespace

FetchedFile FetchSmallFile(const std::string& url, const TransferOptions& options, const FetchLimits& limits,
                           const std::function<bool()>& stopped)
{
    RetryBudget budget;
    while (true) {
        FetchedFile fetched = FetchOnce(url, options, limits, stopped);
        // An oversized answer is what the server has: asking again changes nothing.
        if (fetched.code == CURLE_OK || fetched.tooLarge || !budget.Spend(fetched.code)) return fetched;
        LOG_LINE(L"fetch of %s failed: %s", Utils::MultiByteToWide(url, Utils::CP_UTF8),
                 Utils::MultiByteToWide(fetched.failure, Utils::CP_UTF8));
        // A stop during the pause returns the last failed result rather than trying again.
        if (!PauseUnlessStopped(RetryBudget::kPauseMs, stopped)) return fetched;
    }
}

} // namespace Download
